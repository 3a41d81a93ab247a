/*
 * Checks the tray icon's beat after a countdown ends, from pixels to timing. The first tests build
 * the two frames and resize images directly, with no app running. The Heartbeat fixture then
 * starts the app, triggers the finish, moves the fake desktop's clock and reads back the icons the
 * fake tray recorded. That list keeps growing, so each test notes its length before the finish and
 * looks from there on.
 */
#include <gtest/gtest.h>

#include "tests/unit/app_fixture.h"
#include "tray/countdown.h"
#include "tray/heartbeat_pack.h"
#include "tray/image_resize.h"

namespace inkveil {
namespace {

using namespace std::chrono_literals;
using testing::StartedApp;

// Four bytes a pixel, rows without padding, alpha last: in a 22 pixel wide image, (5, 5) has its
// alpha at (5 * 22 + 5) * 4 + 3 = 463.
std::uint8_t alpha_at(const platform::Image& image, int x, int y) {
  return image.bytes[static_cast<std::size_t>((y * image.width + x) * 4 + 3)];
}

// The rows and columns [first, last] that hold non-transparent pixels, all of them opaque.
struct Box {
  int first = -1, last = -1;
  friend bool operator==(const Box&, const Box&) = default;
};
// One range stands for both axes, which suits a centred square. The scan runs row by row, so the
// first visible pixel is the square's top left corner; last grows to the largest coordinate met. A
// fully transparent image gives {-1, -1}.
Box opaque_box(const platform::Image& image) {
  Box box;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const auto alpha = alpha_at(image, x, y);
      if (alpha == 0) continue;
      EXPECT_EQ(alpha, 255) << x << "," << y;
      if (box.first < 0) box.first = std::min(x, y);
      box.last = std::max({box.last, x, y});
    }
  }
  return box;
}

TEST(HeartbeatPack, CentresTheShrunkIconOnATransparent22PixelCanvas) {
  const auto pack = build_tray_heartbeat_pack(fake::solid_image(32, 32));
  ASSERT_TRUE(pack);
  for (const auto* frame : {&pack->large, &pack->small}) {
    EXPECT_EQ(frame->width, 22);
    EXPECT_EQ(frame->height, 22);
    EXPECT_EQ(frame->bytes.size(), 1936u);
  }
  EXPECT_EQ(opaque_box(pack->large), (Box{1, 20})) << "a 1 px border all round";
  EXPECT_EQ(opaque_box(pack->small), (Box{4, 16})) << "4 px top and left, 5 px bottom and right";
  EXPECT_EQ(pack->large.bytes[(5 * 22 + 5) * 4], 200) << "colour kept";
}

TEST(HeartbeatPack, NeedsAWholeBuffer) {
  auto short_buffer = fake::solid_image(32, 32);
  short_buffer.bytes.pop_back();
  // Two sizes probe the arithmetic: -2 x 2 brings the 16 bytes that 2 x 2 would need, and 2^30 x
  // 2^30 x 4 is 2^62, which cut to 32 bits is 0 and would match the empty buffer.
  for (const auto& icon : {short_buffer, platform::Image{0, 0, {}},
                           platform::Image{-2, 2, std::vector<std::uint8_t>(16)},
                           platform::Image{1 << 30, 1 << 30, {}}}) {
    EXPECT_FALSE(build_tray_heartbeat_pack(icon)) << icon.width << "x" << icon.height;
  }
}

TEST(TriangleResize, AveragesWithATentAsWideAsTheScale) {
  // 4 → 2 pixels: the first output pixel weighs source pixels 0, 1, 2 by 0.75, 0.75, 0.25.
  platform::Image row{4, 1, {}};
  for (const std::uint8_t red : std::initializer_list<std::uint8_t>{0, 0, 175, 175}) {
    row.bytes.insert(row.bytes.end(), {red, 9, 9, 255});
  }
  // The weights add up to 1.75 and are divided out: 0.25 * 175 / 1.75 = 25 on the left, 1.5 * 175
  // / 1.75 = 150 on the right.
  const auto half = resize_triangle(row, 2, 1);
  EXPECT_EQ(half.bytes, (std::vector<std::uint8_t>{25, 9, 9, 255, 150, 9, 9, 255}));

  const auto flat = resize_triangle(fake::solid_image(32, 32, {10, 20, 30, 255}), 13, 13);
  EXPECT_EQ(flat, fake::solid_image(13, 13, {10, 20, 30, 255})) << "a flat colour stays flat";

  // Transparent pixels lend no colour: the edge of a white shape stays white, only less opaque.
  platform::Image edge{4, 1, {}};
  for (const std::uint8_t alpha : std::initializer_list<std::uint8_t>{0, 0, 255, 255}) {
    edge.bytes.insert(edge.bytes.end(), {255, 255, 255, alpha});
  }
  // The same weights on alpha give 0.25 * 255 / 1.75 = 36.4, stored as 36.
  const auto blended = resize_triangle(edge, 2, 1);
  EXPECT_EQ(blended.bytes[0], 255);
  EXPECT_EQ(blended.bytes[3], 36);
}

class Heartbeat : public StartedApp {
 protected:
  void finish() { finish_countdown({desktop, app.state().events, app.state().tray}); }
  // Icons shown since the finish: 'L' large, 'S' small, 'B' base.
  std::string shown_since(std::size_t from) {
    // The pack must be present here. An icon equal to neither frame counts as 'B', without a
    // comparison to the base icon.
    const auto& pack = app.state().tray.heartbeat_pack;
    std::string shown;
    for (auto i = from; i < tray().icons_.size(); ++i) {
      const auto& icon = tray().icons_[i];
      shown += icon == pack->large ? 'L' : icon == pack->small ? 'S' : 'B';
    }
    return shown;
  }
};

TEST_F(Heartbeat, BeatsEightFramesAQuarterSecondApartThenRestoresTheIcon) {
  auto seen = tray().icons_.size();
  // The exchange returns the old length and stores the new one, so each call spells just the icons
  // added since the last.
  const auto shown_now = [&] { return shown_since(std::exchange(seen, tray().icons_.size())); };
  finish();
  std::string timeline = shown_now();
  for (int step = 0; step < 10; ++step) {
    desktop.advance(250ms);
    timeline += "|" + shown_now();
  }
  // Eight frames fill 0 to 1750 ms, the base icon returns at 2000 ms, and the last two steps add
  // nothing.
  EXPECT_EQ(timeline, "L|S|L|S|L|S|L|S|B||");
  EXPECT_EQ(tray().title_, std::nullopt);
}

TEST_F(Heartbeat, HidingTheToastStopsTheFramesAtOnce) {
  const auto before = tray().icons_.size();
  finish();
  desktop.advance(600ms);
  ASSERT_TRUE(call("hide_timer_toast"));
  // Longer than the whole 2 s beat, so a frame timer that survived the hiding would show up in the
  // list.
  desktop.advance(3s);
  EXPECT_EQ(shown_since(before), "LSLB") << "frames at 0, 250, 500 ms, then the restore";
}

TEST_F(Heartbeat, WithoutAPackOnlyTheTitleIsClearedAndTheIconRestored) {
  app.state().tray.heartbeat_pack.reset();
  ASSERT_TRUE(call("start_timer", {{"seconds", 1}}));
  // Taken after the start, so icons set by starting the timer do not count. With the pack gone,
  // shown_since cannot be used and the list is checked directly.
  const auto before = tray().icons_.size();
  desktop.advance(1s);
  EXPECT_EQ(tray().icons_.size(), before);
  EXPECT_EQ(tray().title_, std::nullopt);
  desktop.advance(2s);
  ASSERT_EQ(tray().icons_.size(), before + 1);
  EXPECT_EQ(tray().icons_.back(), app.state().tray.heartbeat.base_icon);
}

TEST_F(Heartbeat, ASecondFinishRestartsTheBeatInsteadOfInterleaving) {
  const auto before = tray().icons_.size();
  finish();
  desktop.advance(1s);
  finish();
  desktop.advance(3s);
  // The first beat gets as far as its frame at 1000 ms; the second then runs its full eight frames
  // and restores the icon once.
  EXPECT_EQ(shown_since(before),
            "LSLSL"
            "LSLSLSLSB");
}

}  // namespace
}  // namespace inkveil
