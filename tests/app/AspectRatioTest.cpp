/*
 * Turns screen sizes into small whole-number ratios and compares them with fixed answers. A table
 * of sizes goes through the integer and the vector form, with and without the debug flag, and must
 * give one answer in all four. Separate tests cover sizes that are not positive, a size that fits
 * no small fraction, and the text of the debug lines. A LogCapture stands before the calls in each
 * test, so their log lines stay off stderr and can be counted.
 */
#include <gtest/gtest.h>

#include "app/AppTestKit.h"
#include "app/AspectRatio.h"

namespace pulp::test {
namespace {

struct SnapCase {
  int x;
  int y;
  Vec2 expected;
};

class AspectRatioSnap : public ::testing::TestWithParam<SnapCase> {};

TEST_P(AspectRatioSnap, SnapsTheScreenToASmallFractionInEveryForm) {
  const SnapCase c = GetParam();
  LogCapture log;
  EXPECT_EQ(AspectRatio::GetAspectRatio(c.x, c.y), c.expected);
  EXPECT_EQ(AspectRatio::GetAspectRatio(Vec2{static_cast<float>(c.x), static_cast<float>(c.y)}), c.expected);
  EXPECT_EQ(AspectRatio::GetAspectRatio(c.x, c.y, true), c.expected);
  EXPECT_EQ(AspectRatio::GetAspectRatio(Vec2{static_cast<float>(c.x), static_cast<float>(c.y)}, true),
            c.expected);
}

// Snapping is approximate: 480x854 is 240:427 in lowest terms, yet 77:137 is expected, since 480 /
// 854 * 137 = 77.002 is close enough to 77. Swapping the sides swaps the answer, as 854x480 gives
// 137:77.
INSTANTIATE_TEST_SUITE_P(
    Phones, AspectRatioSnap,
    ::testing::Values(
        SnapCase{1080, 1920, {9, 16}}, SnapCase{720, 1280, {9, 16}}, SnapCase{1080, 2340, {6, 13}},
        SnapCase{1080, 2400, {9, 20}}, SnapCase{1080, 2160, {1, 2}}, SnapCase{800, 1280, {5, 8}},
        SnapCase{480, 854, {77, 137}}, SnapCase{1920, 1080, {16, 9}}, SnapCase{1280, 720, {16, 9}},
        SnapCase{2340, 1080, {13, 6}}, SnapCase{2400, 1080, {20, 9}}, SnapCase{2160, 1080, {2, 1}},
        SnapCase{1280, 800, {8, 5}}, SnapCase{854, 480, {137, 77}}, SnapCase{1000, 1000, {1, 1}},
        SnapCase{1, 1, {1, 1}}, SnapCase{1927, 200, {1927, 200}}, SnapCase{3000, 1, {3000, 1}},
        // 0.995 already lies within half a hundredth of 1; a numerator of 0 is never taken.
        SnapCase{1, 3000, {1, 2985}}));

TEST(AspectRatio, ASizeThatIsNotPositiveLogsOneLineAndGivesTheCanvasShape) {
  const SnapCase cases[] = {{0, 1920, {9, 16}},     {1080, 0, {9, 16}},     {0, 0, {9, 16}},
                            {-1080, 1920, {9, 16}}, {1080, -1920, {9, 16}}, {-5, -5, {9, 16}}};
  for (const SnapCase& c : cases) {
    LogCapture log;
    EXPECT_EQ(AspectRatio::GetAspectRatio(c.x, c.y, true), c.expected) << c.x << "x" << c.y;
    // One line in total, though debug is on: the error takes the place of the ratio line.
    EXPECT_EQ(log.lines.size(), 1u) << c.x << "x" << c.y;
    EXPECT_EQ(log.errors(), 1) << c.x << "x" << c.y;
  }
  // Declared after the loop because a LogCapture's destructor removes the sink: one living around
  // the loop would collect nothing once the first inner one had gone.
  LogCapture log;
  EXPECT_EQ(AspectRatio::GetAspectRatio(Vec2{0.0f, 960.0f}), (Vec2{9, 16}));
  EXPECT_EQ(log.errors(), 1);
}

TEST(AspectRatio, ASizeThatWillNotSnapWithinTheBoundIsUsedAsItIs) {
  LogCapture log;
  EXPECT_EQ(AspectRatio::GetAspectRatio(1, 100000), (Vec2{1, 100000}));
  EXPECT_EQ(log.errors(), 1);
}

// The left number is the unrounded product, not the ratio returned: 480 / 854 * 137 prints as
// 77.00234 although the result is 77:137.
TEST(AspectRatio, TheDebugFormsLogTheLastProductAndTheIteration) {
  LogCapture log;
  AspectRatio::GetAspectRatio(1080, 1920, true);
  AspectRatio::GetAspectRatio(480, 854, true);
  AspectRatio::GetAspectRatio(Vec2{1080.5f, 1920}, true);
  AspectRatio::GetAspectRatio(1080, 1920);  // no debug: no line
  EXPECT_EQ(log.texts(), (std::vector<std::string>{"Aspect ratio is 9:16 (Resolution: 1080x1920)",
                                                   "Aspect ratio is 77.00234:137 (Resolution: 480x854)",
                                                   "Aspect ratio is 9.004167:16 (Resolution: 1080.5x1920)"}));
  EXPECT_EQ(log.errors(), 0);
}

}  // namespace
}  // namespace pulp::test
