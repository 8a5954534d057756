// The edit mode's pointer and key glue: which events over the level become
// which draft gestures, at which level pixels.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <optional>
#include <variant>
#include <vector>

#include "app/level_canvas.hpp"

namespace glintvale::app {
namespace {

using level::DraftAction;
using level::PixelPosition;
namespace draft = level::draft;

// A level drawn at (896, 0), as in the window.
const Rect k_canvas{896.0F, 0.0F, 1024.0F, 1024.0F};

// The canvas counts y downwards from the top of the window and the level counts it upwards, so the
// row is flipped after the canvas origin is taken off: (1096, 224) gives x = 1096 - 896 = 200 and
// y = 1023 - 224 = 799.
TEST(LevelCanvas, ScreenPointsAreLevelPixelsYUpClampedToTheEdge) {
    // Fractions of a pixel are dropped, so (896.9, 0.9) is still the corner (0, 1023). Points off
    // the canvas land on the nearest edge, each axis by itself: (5000, -30) gives (1023, 1023).
    const std::vector<std::pair<std::pair<float, float>, PixelPosition>> cases{
        {{896.0F, 0.0F}, {0, 1023}},     {{896.9F, 0.9F}, {0, 1023}},
        {{1919.5F, 1023.5F}, {1023, 0}}, {{1096.0F, 224.0F}, {200, 799}},
        {{100.0F, 2000.0F}, {0, 0}},     {{5000.0F, -30.0F}, {1023, 1023}},
    };
    for (const auto& [point, pixel] : cases) {
        EXPECT_EQ(level_pixel(k_canvas, point.first, point.second), pixel)
            << point.first << ", " << point.second;
    }
}

struct EventCase {
    const char* what;
    std::vector<ui::MouseEvent> events;
    // Where the pointer rested before the first event; a move among the events replaces it for
    // those that follow.
    std::optional<ui::PointerMoved> pointer;
    // Whether a press on the level is already being held when the events begin. Without it,
    // neither a move nor a release gives a gesture.
    bool held;
    std::vector<DraftAction> actions;
};

// The index check comes first because std::get throws when the other action holds a different
// alternative.
bool same(const DraftAction& a, const DraftAction& b) {
    if (a.index() != b.index()) return false;
    if (const auto* p = std::get_if<draft::Press>(&a)) return p->at == std::get<draft::Press>(b).at;
    if (const auto* d = std::get_if<draft::Drag>(&a)) return d->at == std::get<draft::Drag>(b).at;
    if (const auto* w = std::get_if<draft::Wheel>(&a)) {
        const auto& other = std::get<draft::Wheel>(b);
        return w->at == other.at && w->notches == other.notches;
    }
    // The remaining alternatives are equal by kind alone.
    return true;
}

TEST(LevelCanvas, PointerEventsBecomeGestures) {
    const ui::ButtonPressed left{ui::MouseButton::Left, 0};
    const ui::ButtonReleased left_up{ui::MouseButton::Left};
    // A press or a wheel notch counts only over the level, so x = 100, left of the canvas at 896,
    // gives nothing. A drag already held goes on outside: x = 10 is clamped to pixel 0, while y =
    // 224 still gives 799.
    const std::vector<EventCase> cases{
        {"a click where the pointer rests",
         {left, left_up},
         ui::PointerMoved{1096, 224},
         false,
         {draft::Press{{200, 799}}, draft::Release{}}},
        {"a move then a click",
         {ui::PointerMoved{1000, 500}, left, left_up},
         std::nullopt,
         false,
         {draft::Press{{104, 523}}, draft::Release{}}},
        {"a press outside the level", {left, left_up}, ui::PointerMoved{100, 224}, false, {}},
        {"a right press",
         {ui::ButtonPressed{ui::MouseButton::Right, 0}},
         ui::PointerMoved{1096, 224},
         false,
         {}},
        {"moves while held drag, past the edge too",
         {ui::PointerMoved{1100, 224}, ui::PointerMoved{10, 224}, left_up},
         ui::PointerMoved{1096, 224},
         true,
         {draft::Drag{{204, 799}}, draft::Drag{{0, 799}}, draft::Release{}}},
        {"moves without a hold do nothing", {ui::PointerMoved{1100, 224}}, std::nullopt, false, {}},
        {"a wheel notch over the level",
         {ui::WheelScrolled{true, 0.0F, 1.0F}},
         ui::PointerMoved{1096, 224},
         false,
         {draft::Wheel{{200, 799}, 1}}},
        {"two notches down",
         {ui::WheelScrolled{true, 0.0F, -2.0F}},
         ui::PointerMoved{1096, 224},
         false,
         {draft::Wheel{{200, 799}, -2}}},
        {"the wheel beside the level",
         {ui::WheelScrolled{true, 0.0F, 1.0F}},
         ui::PointerMoved{100, 224},
         false,
         {}},
        {"a release without a hold", {left_up}, ui::PointerMoved{1096, 224}, false, {}},
    };
    for (const EventCase& c : cases) {
        const auto actions = draft_actions(c.events, k_canvas, c.pointer, c.held);
        // Stops here on a different count, since the loop below indexes both lists by the same i.
        ASSERT_EQ(actions.size(), c.actions.size()) << c.what;
        for (std::size_t i = 0; i < actions.size(); ++i) {
            EXPECT_TRUE(same(actions[i], c.actions[i])) << c.what << ", gesture " << i;
        }
    }
}

// Modifiers do not matter, so Shift+Delete deletes too, while Backspace and typed characters give
// no action.
TEST(LevelCanvas, DeleteIsTheDeleteKeyAlone) {
    const std::vector<ui::KeyEvent> keys{ui::KeyPress{GLFW_KEY_DELETE, 0, false},
                                         ui::CharacterTyped{U'x'},
                                         ui::KeyPress{GLFW_KEY_BACKSPACE, 0, false},
                                         ui::KeyPress{GLFW_KEY_DELETE, GLFW_MOD_SHIFT, false}};
    const auto actions = draft_key_actions(keys);
    // Two of the four events count; the assertion also guards the indexing below.
    ASSERT_EQ(actions.size(), 2U);
    EXPECT_TRUE(std::holds_alternative<draft::Delete>(actions[0]));
    EXPECT_TRUE(std::holds_alternative<draft::Delete>(actions[1]));
}

}  // namespace
}  // namespace glintvale::app
