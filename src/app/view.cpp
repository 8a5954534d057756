// The screen, rebuilt from the state every frame: the left column for
// editing (level row, code editor, node editor panel, control row), the right
// column for playing (the level or the compile error, the status row), and
// the level-cleared card over everything once a level is cleared.
#include "app/view.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <string>

#include "app/level_canvas.hpp"
#include "app/node_widget.hpp"
#include "app/recordings.hpp"
#include "app/saves.hpp"
#include "nodes/pipeline/graph_primitive.hpp"
#include "nodes/pipeline/snapshot.hpp"
#include "rules/automaton/duration_text.hpp"
#include "save/level_text.hpp"
#include "ui/code_editor.hpp"
#include "ui/custom_widget.hpp"
#include "ui/fonts.hpp"
#include "ui/theme.hpp"

namespace glintvale::app {

namespace {

using View = ui::ViewContext<Message>;

constexpr auto k_level_side = static_cast<float>(level::k_side);  // a screen pixel per level pixel
constexpr float k_node_editor_height = 800.0F;
constexpr float k_status_padding = 10.0F;
constexpr float k_preview_side = 60.0F;
constexpr float k_card_padding = 30.0F;
constexpr float k_card_spacing = 20.0F;
// Between the level picker and the saved work's label and button beside it.
constexpr float k_row_gap = 12.0F;
const ImVec4 k_backdrop{0.0F, 0.0F, 0.0F, 0.8F};
constexpr const char* k_code_editor_id = "##code";

constexpr ImGuiWindowFlags k_plain =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
    ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoBackground;

ImVec4 colour(ui::Rgb rgb) {
    return {rgb.r, rgb.g, rgb.b, 1.0F};
}

ImFont* inconsolata(float size) {
    return ui::find_font(k_font_family, size);
}

// Pushes the family at `size` (the default face until it is registered);
// its lines are already ui::k_line_height em high, so frames add a little
// padding only.
class FontScope {
  public:
    explicit FontScope(float size) {
        ImGui::PushFont(inconsolata(size));
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {ImGui::GetStyle().FramePadding.x, 4.0F});
    }
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;
    ~FontScope() {
        ImGui::PopStyleVar();
        ImGui::PopFont();
    }
};

// The toolkit's stock button styles.
enum class ButtonStyle { Primary, Danger, Success, Warning };

bool button(const char* label, ButtonStyle style) {
    ui::Rgb base = ui::palette::k_primary;
    if (style == ButtonStyle::Danger) base = ui::palette::k_danger;
    if (style == ButtonStyle::Success) base = ui::palette::k_success;
    if (style == ButtonStyle::Warning) base = ui::palette::k_warning;
    const ImVec4 normal = colour(base);
    const auto shade = [&](float f) {
        return ImVec4{std::min(normal.x * f, 1.0F), std::min(normal.y * f, 1.0F),
                      std::min(normal.z * f, 1.0F), 1.0F};
    };
    ImGui::PushStyleColor(ImGuiCol_Button, normal);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, shade(1.15F));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, shade(0.85F));
    ImGui::PushStyleColor(ImGuiCol_Text, colour(ui::palette::k_background));
    const bool pressed = ImGui::Button(label);
    ImGui::PopStyleColor(4);
    return pressed;
}

// A quiet button on the surface colour: for choices not taken.
bool plain_button(const char* label) {
    ImGui::PushStyleColor(ImGuiCol_Button, colour(ui::palette::k_surface));
    ImGui::PushStyleColor(ImGuiCol_Text, colour(ui::palette::k_text));
    const bool pressed = ImGui::Button(label);
    ImGui::PopStyleColor(2);
    return pressed;
}

// Puts the next item `width` from the right edge of the current row.
void align_right(float width) {
    ImGui::SameLine(std::max(ImGui::GetWindowContentRegionMax().x - width, 0.0F));
}

float button_width(const char* label) {
    return ImGui::CalcTextSize(label, nullptr, true).x + ImGui::GetStyle().FramePadding.x * 2.0F;
}

// --- Left column ------------------------------------------------------------

// The player's level being played, if one is.
const save::OwnLevel* own_level_played(const Glintvale& state) {
    if (!state.own_level) return nullptr;
    return own_level(state.saves, *state.own_level);
}

// The picker: the five, then the player's own levels.
void level_picker(const Glintvale& state, View& view) {
    const save::OwnLevel* own = own_level_played(state);
    const std::string selected =
        own ? own->definition.name : std::string(level::display_text(state.level_name));
    ImGui::SetNextItemWidth(ImGui::CalcTextSize("ZigZag").x + ImGui::GetFrameHeight() * 2.0F);
    if (!ImGui::BeginCombo("##level", selected.c_str(), ImGuiComboFlags_HeightLarge)) return;
    for (const level::LevelName name : level::k_level_names) {
        const std::string text(level::display_text(name));
        // Choosing the level already selected loads it afresh too.
        if (ImGui::Selectable(text.c_str(), !state.own_level && name == state.level_name)) {
            view.emit(message::LevelSelected{name});
        }
    }
    if (!state.saves.own.empty()) ImGui::Separator();
    for (const save::OwnLevel& level : state.saves.own) {
        ImGui::PushID(level.stem.c_str());
        if (ImGui::Selectable(level.definition.name.c_str(), state.own_level == level.stem)) {
            view.emit(message::OwnLevelSelected{level.stem});
        }
        ImGui::PopID();
    }
    ImGui::EndCombo();
}

void level_row(const Glintvale& state, View& view) {
    FontScope font(face::k_label);
    level_picker(state, view);
    ImGui::SameLine(0.0F, k_row_gap);
    // Quiet buttons: the level row's primary colour is "My shader"'s.
    if (plain_button("New level")) view.emit(message::NewLevel{});
    if (own_level_played(state) != nullptr && !state.edit) {
        ImGui::SameLine(0.0F, k_row_gap);
        if (plain_button("Edit level")) view.emit(message::EditLevel{});
    }
    const auto key = level_key(state);
    const std::string best = key ? best_text(state.saves, *key) : std::string();
    if (!best.empty()) {
        ImGui::SameLine(0.0F, k_row_gap);
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(best.c_str());
    }
    if (key && saved_work(state.saves, *key).text) {
        ImGui::SameLine(0.0F, k_row_gap);
        if (button("My shader", ButtonStyle::Primary)) view.emit(message::LoadSaved{});
    }
    // A level of the player's own without a solution has none to load.
    if (state.level.solution.empty()) return;
    align_right(button_width("Load solution"));
    if (button("Load solution", ButtonStyle::Danger)) view.emit(message::LoadSolution{});
}

void code_editor(const Glintvale& state, View& view, float height) {
    ui::CodeEditorStyle style;
    style.font = inconsolata(face::k_label);
    if (state.error_line) style.error_line = static_cast<int>(*state.error_line);
    const ImVec2 size{ImGui::GetContentRegionAvail().x, std::max(height, 0.0F)};
    for (auto& action :
         ui::code_editor(k_code_editor_id, state.code, size, view.frame().key_events, style)) {
        view.emit(message::CodeEditorAction{std::move(action)});
    }
}

// True while the cleared card or an open list (the level picker's) lies over
// the screen: the pointer then belongs to it, not to what lies below.
bool covered_by_overlay(const Glintvale& state) {
    return std::holds_alternative<automaton::Cleared>(state.run_state) ||
           ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
}

// The node editor's panel: this frame's pointer events become editor
// actions, the pointer takes the shape of the editor's state, and the editor
// is drawn from a fresh snapshot. A snapshot past the buffers' capacities
// leaves the previous picture and says so over it.
void node_editor_panel(const Glintvale& state, View& view, float width) {
    const ImVec2 top_left = ImGui::GetCursorScreenPos();
    const Rect bounds{top_left.x, top_left.y, width, k_node_editor_height};
    ui::Frame& frame = view.frame();
    if (width <= 0.0F) {
        ImGui::Dummy({0.0F, k_node_editor_height});
        return;
    }
    const nodes::NodeEditor& editor = state.node_editor;
    // Under the cleared card or an open list (the level picker's), the
    // pointer belongs to what lies on top: only releases still reach the
    // editor, so that a drag begun before always ends.
    std::vector<ui::MouseEvent> events = frame.mouse_events;
    const bool covered = covered_by_overlay(state);
    if (covered) {
        std::erase_if(events, [](const ui::MouseEvent& event) {
            return !std::holds_alternative<ui::ButtonReleased>(event);
        });
    }
    for (const nodes::EditorAction& action :
         editor_actions(events, bounds, editor.mouse_in_bounds())) {
        view.emit(message::NodeEditorAction{action});
    }
    // The editor's keys act while the pointer is over it, and never while the
    // code editor holds the keyboard: there they edit the text.
    const bool pointer_over = frame.pointer && inside(bounds, frame.pointer->x, frame.pointer->y);
    if (!covered && pointer_over && !ui::code_editor_focused(k_code_editor_id)) {
        for (const nodes::EditorAction& action :
             editor_key_actions(frame.key_events, k_node_editor_height / width)) {
            view.emit(message::NodeEditorAction{action});
        }
    }
    // A covered editor leaves the pointer's shape to what lies on top.
    if (!covered) {
        if (auto cursor = editor_cursor(editor.state(), bounds, frame.pointer)) {
            frame.cursor = cursor;
        }
    }

    nodes::pipeline::GraphPrimitive primitive{
        nodes::pipeline::snapshot(editor, k_node_editor_height / width)};
    ui::custom_widget(frame, {width, k_node_editor_height}, primitive);
    if (primitive.over_capacity) {
        FontScope font(face::k_label);
        const ImVec2 after = ImGui::GetCursorScreenPos();
        ImGui::SetCursorScreenPos({top_left.x + k_status_padding, top_left.y + k_status_padding});
        ImGui::PushStyleColor(ImGuiCol_Text, colour(ui::palette::k_danger));
        ImGui::TextUnformatted(nodes::pipeline::k_too_many_instances);
        ImGui::PopStyleColor();
        ImGui::SetCursorScreenPos(after);
    }
}

// Beside Stop while running: Pause or Resume, Step while paused, and the
// speed, the one in use in the primary colour.
void run_controls(const RunControls& controls, View& view) {
    constexpr float k_gap = 8.0F;
    if (controls.paused) {
        if (button("Resume", ButtonStyle::Primary)) view.emit(message::Resume{});
        ImGui::SameLine(0.0F, k_gap);
        if (button("Step", ButtonStyle::Primary)) view.emit(message::StepOnce{});
    } else if (button("Pause", ButtonStyle::Primary)) {
        view.emit(message::Pause{});
    }
    ImGui::SameLine(0.0F, k_gap * 3.0F);
    for (const std::uint32_t speed : k_speeds) {
        const std::string label = std::to_string(speed) + "\u00d7";
        const bool chosen = controls.speed == speed;
        if (chosen ? button(label.c_str(), ButtonStyle::Primary) : plain_button(label.c_str())) {
            view.emit(message::SetSpeed{speed});
        }
        ImGui::SameLine(0.0F, k_gap);
    }
    ImGui::NewLine();
}

float control_row_height() {
    FontScope font(face::k_label);
    return ImGui::GetFrameHeight();
}

// The notice about saved work, if any, on the control row from `left` to
// `right` (window coordinates): cut off there, whole in a tooltip, and
// clicked away.
void save_notice_line(const Glintvale& state, View& view, ImVec2 row, float left, float right) {
    // The latest recording's line first: it answers what the player just did.
    const std::string notice =
        state.recordings.notice ? *state.recordings.notice : save_notice(state.saves);
    if (notice.empty()) return;
    const ImVec2 before = ImGui::GetCursorPos();
    const float width = right - left - k_row_gap * 2.0F;
    if (width <= 0.0F) return;
    ImGui::SetCursorPos({left + k_row_gap, row.y});
    ImGui::AlignTextToFramePadding();
    const ImVec2 screen = ImGui::GetCursorScreenPos();
    ImGui::PushClipRect(screen, {screen.x + width, screen.y + ImGui::GetFrameHeight()}, true);
    ImGui::PushStyleColor(ImGuiCol_Text, colour(ui::palette::k_warning));
    ImGui::TextUnformatted(notice.c_str());
    ImGui::PopStyleColor();
    ImGui::PopClipRect();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s (click to dismiss)", notice.c_str());
    if (ImGui::IsItemClicked()) view.emit(message::DismissNotices{});
    ImGui::SetCursorPos(before);
}

void control_row(const Glintvale& state, View& view) {
    FontScope font(face::k_label);
    const ImVec2 row = ImGui::GetCursorPos();
    const float right = ImGui::GetContentRegionAvail().x;
    const auto at_right = [&](const char* label) {
        ImGui::SetCursorPos({row.x + std::max(right - button_width(label), 0.0F), row.y});
    };
    const bool stopped = std::holds_alternative<automaton::Stopped>(state.run_state);
    const bool running = std::holds_alternative<automaton::Running>(state.run_state);
    if (stopped) {
        if (button("Reset", ButtonStyle::Danger)) view.emit(message::ResetGraph{});
        // "Record" left of Run; while a recording is made it says so, and
        // pressed again it stops the recording.
        const char* record_label = state.recordings.busy ? "Recording...##record" : "Record";
        const float record_left =
            right - button_width("Run") - k_row_gap - button_width(record_label);
        save_notice_line(state, view, row, row.x + button_width("Reset"), row.x + record_left);
        ImGui::SetCursorPos({row.x + std::max(record_left, 0.0F), row.y});
        if (button(record_label, ButtonStyle::Primary) &&
            (state.recordings.busy || can_record(state))) {
            view.emit(message::Record{});
        }
        at_right("Run");
        if (button("Run", ButtonStyle::Success)) view.emit(message::Run{});
    } else if (running) {
        run_controls(state.controls, view);
        const float controls_end = ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x;
        save_notice_line(state, view, row, controls_end, row.x + right - button_width("Stop"));
        at_right("Stop");
        if (button("Stop", ButtonStyle::Warning)) view.emit(message::Stop{});
    } else {
        save_notice_line(state, view, row, row.x, row.x + right);
        ImGui::Dummy({0.0F, ImGui::GetFrameHeight()});
    }
}

void left_column(const Glintvale& state, View& view, ImVec2 size) {
    ImGui::BeginChild("##left", size, false, k_plain);
    level_row(state, view);
    const float row = control_row_height();
    const float editor_height = size.y - ImGui::GetCursorPosY() - k_node_editor_height - row;
    code_editor(state, view, editor_height);
    node_editor_panel(state, view, size.x);
    control_row(state, view);
    ImGui::EndChild();
}

// --- Right column -----------------------------------------------------------

// Screen pixels per level pixel.
constexpr float k_level_scale = k_level_side / static_cast<float>(level::k_side);

// The pixels the character stood on, faintly over the level.
void trail(const Trail& trail, ImVec2 top_left) {
    const auto& points = trail.points();
    if (points.empty()) return;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImU32 k_trail = IM_COL32(255, 170, 40, 110);
    for (const level::PixelPosition& point : points) {
        const ImVec2 min{
            top_left.x + static_cast<float>(point.x) * k_level_scale,
            top_left.y + static_cast<float>(level::k_side - 1 - point.y) * k_level_scale};
        list.AddRectFilled(min, {min.x + k_level_scale, min.y + k_level_scale}, k_trail);
    }
}

// The level pixel under the pointer is read back (message::Inspect) and
// shown beside the pointer: where it is, its bytes, solid or air. Nothing is
// inspected under the cleared card or an open list.
void inspector(const Glintvale& state, ImVec2 top_left, View& view) {
    const ImVec2 pointer = ImGui::GetMousePos();
    const float dx = pointer.x - top_left.x;
    const float dy = pointer.y - top_left.y;
    const bool over = !covered_by_overlay(state) && ImGui::IsWindowHovered() && dx >= 0.0F &&
                      dy >= 0.0F && dx < k_level_side && dy < k_level_side;
    if (!over) {
        if (state.inspection) view.emit(message::Inspect{});
        return;
    }
    const level::PixelPosition pixel{
        static_cast<std::uint32_t>(dx / k_level_scale),
        level::k_side - 1 - static_cast<std::uint32_t>(dy / k_level_scale)};
    if (!state.inspection || state.inspection->pixel != pixel) {
        view.emit(message::Inspect{pixel});
    }
    if (!state.inspection) return;
    const Inspection& shown = *state.inspection;
    FontScope font(face::k_label);
    ImGui::BeginTooltip();
    ImGui::Text("x: %u | y: %u", shown.pixel.x, shown.pixel.y);
    ImGui::Text("rgba: %u %u %u %u", shown.rgba[0], shown.rgba[1], shown.rgba[2], shown.rgba[3]);
    ImGui::TextUnformatted(shown.solid ? "solid" : "air");
    ImGui::EndTooltip();
}

// Why the run stopped by itself, in a box over the level's top edge.
void run_notice(const std::string& notice, ImVec2 top_left) {
    if (notice.empty()) return;
    FontScope font(face::k_label);
    const float padding = k_status_padding;
    const float wrap = k_level_side - padding * 2.0F;
    const ImVec2 size = ImGui::CalcTextSize(notice.c_str(), nullptr, false, wrap);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(top_left,
                       {top_left.x + k_level_side, top_left.y + size.y + padding * 2.0F},
                       ImGui::GetColorU32(colour(ui::palette::k_surface)));
    list.AddText(ImGui::GetFont(), ImGui::GetFontSize(),
                 {top_left.x + padding, top_left.y + padding},
                 ImGui::GetColorU32(colour(ui::palette::k_text)), notice.c_str(), nullptr, wrap);
}

void level_or_error(const Glintvale& state, View& view) {
    if (std::holds_alternative<automaton::CompileError>(state.run_state)) {
        const ImVec2 top_left = ImGui::GetCursorScreenPos();
        ImGui::PushClipRect(top_left, {top_left.x + k_level_side, top_left.y + k_level_side}, true);
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + k_level_side);
        ImGui::TextUnformatted(state.compile_error.c_str());
        ImGui::PopTextWrapPos();
        ImGui::PopClipRect();
        ImGui::SetCursorScreenPos(top_left);
        ImGui::Dummy({k_level_side, k_level_side});
        return;
    }
    scene::Primitive primitive = state.scene.primitive();
    ui::custom_widget(view.frame(), {k_level_side, k_level_side}, primitive);
    const ImVec2 top_left = ImGui::GetItemRectMin();
    trail(state.trail, top_left);
    run_notice(state.run_notice, top_left);
    inspector(state, top_left, view);
}

// The last sample, each pixel a square, nearest-neighbour.
void sample_preview(const SamplePreview& preview) {
    const ImVec2 top_left = ImGui::GetCursorScreenPos();
    ImGui::Dummy({k_preview_side, k_preview_side});
    if (!preview.pixels) return;
    const auto& bytes = *preview.pixels;
    const float cell = k_preview_side / static_cast<float>(automaton::k_sample_side);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    for (std::uint32_t row = 0; row < automaton::k_sample_side; ++row) {
        for (std::uint32_t column = 0; column < automaton::k_sample_side; ++column) {
            const std::size_t at = (row * automaton::k_sample_side + column) * 4;
            const ImVec2 min{top_left.x + column * cell, top_left.y + row * cell};
            list.AddRectFilled(min, {min.x + cell, min.y + cell},
                               IM_COL32(bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]));
        }
    }
}

// The preview and the status text beside it, padded by 10, under the level.
// A 1080-pixel window leaves 56 pixels under the 1024-pixel level, too few for
// the 60-pixel preview: the row then has no padding above or below, its
// preview ends at the window's bottom edge and its top 4 pixels lie over the
// level's lower edge, on a backdrop of the window's colour (a player's
// shader may draw the level translucent); the text stays under the level,
// centred on the preview.
void status_row(const Glintvale& state) {
    const float window_height = ImGui::GetWindowHeight();
    const float below_level = ImGui::GetCursorPosY();
    const float top = std::min(below_level + k_status_padding, window_height - k_preview_side);
    const float left = ImGui::GetCursorPosX() + k_status_padding;
    ImGui::SetCursorPos({left, top});
    const ImVec2 preview_at = ImGui::GetCursorScreenPos();
    if (top < below_level && state.sample_preview.pixels) {
        ImGui::GetWindowDrawList()->AddRectFilled(
            preview_at, {preview_at.x + k_preview_side, preview_at.y + k_preview_side},
            ImGui::GetColorU32(colour(ui::palette::k_background)));
    }
    sample_preview(state.sample_preview);
    FontScope font(face::k_label);
    const float text_top = top + (k_preview_side - ImGui::GetTextLineHeight()) * 0.5F;
    ImGui::SetCursorPos({left + k_preview_side, std::max(text_top, below_level)});
    ImGui::TextUnformatted(status_text(state.character).c_str());
}

// The level being played as a definition, for "Copy level"; none for one
// that is kept nowhere.
std::optional<level::LevelDefinition> copyable_level(const Glintvale& state) {
    if (const save::OwnLevel* own = own_level_played(state)) return own->definition;
    if (state.own_level) return std::nullopt;
    const level::Level& played = state.level;
    level::LevelDefinition definition{std::string(level::display_text(state.level_name)),
                                      played.start, played.character_size, played.goals,
                                      played.solution};
    for (level::Goal& goal : definition.goals) goal.reached = false;
    return definition;
}

// "Copy level" and "Paste level" at the right end of the status row: the
// level's text to the clipboard, and the clipboard's text read as a level.
void level_text_buttons(const Glintvale& state, View& view) {
    FontScope font(face::k_label);
    const float gap = 8.0F;
    const float width = button_width("Copy level") + gap + button_width("Paste level");
    const float bottom = ImGui::GetWindowHeight();
    ImGui::SetCursorPos({ImGui::GetWindowWidth() - width - k_status_padding,
                         bottom - ImGui::GetFrameHeight() - k_status_padding * 0.5F});
    if (const auto definition = copyable_level(state)) {
        if (button("Copy level", ButtonStyle::Primary)) {
            ImGui::SetClipboardText(save::level_text(*definition).c_str());
            view.emit(message::LevelCopied{});
        }
        ImGui::SameLine(0.0F, gap);
    } else {
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + button_width("Copy level") + gap);
    }
    if (button("Paste level", ButtonStyle::Primary)) {
        const char* text = ImGui::GetClipboardText();
        std::string pasted = text != nullptr ? text : "";
        // One byte past the longest level text is enough to be refused.
        if (pasted.size() > save::k_max_level_text_bytes) {
            pasted.resize(save::k_max_level_text_bytes + 1);
        }
        view.emit(message::PasteLevel{std::move(pasted)});
    }
}

// --- The edit mode ------------------------------------------------------------

constexpr ImU32 k_canvas_background = IM_COL32(13, 13, 13, 255);
constexpr ImU32 k_canvas_grid = IM_COL32(42, 42, 55, 255);
constexpr ImU32 k_goal_ring = IM_COL32(255, 0, 0, 255);
constexpr ImU32 k_goal_fill = IM_COL32(255, 0, 0, 40);
constexpr ImU32 k_start_mark = IM_COL32(118, 148, 106, 255);
constexpr float k_grid_step = 64.0F;

ImVec2 screen_of(ImVec2 top_left, std::uint32_t x, std::uint32_t y) {
    return {top_left.x + static_cast<float>(x) + 0.5F,
            top_left.y + static_cast<float>(level::k_side - 1 - y) + 0.5F};
}

// The draft drawn over a plain level: a grid, the goals' rings (the one last
// touched in the primary colour) and the start; the pointer's gestures and
// Delete become draft gestures.
void level_canvas(const Glintvale& state, const EditMode& edit, View& view) {
    const ImVec2 top_left = ImGui::GetCursorScreenPos();
    ImGui::Dummy({k_level_side, k_level_side});
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(top_left, {top_left.x + k_level_side, top_left.y + k_level_side},
                       k_canvas_background);
    for (float at = k_grid_step; at < k_level_side; at += k_grid_step) {
        list.AddLine({top_left.x + at, top_left.y}, {top_left.x + at, top_left.y + k_level_side},
                     k_canvas_grid);
        list.AddLine({top_left.x, top_left.y + at}, {top_left.x + k_level_side, top_left.y + at},
                     k_canvas_grid);
    }
    const level::LevelDraft& draft = edit.draft;
    for (std::size_t i = 0; i < draft.goals.size(); ++i) {
        const level::Goal& goal = draft.goals[i];
        const ImVec2 centre = screen_of(top_left, goal.x, goal.y);
        const bool touched = draft.touched == i;
        list.AddCircleFilled(centre, goal.radius, k_goal_fill, 64);
        list.AddCircle(centre, goal.radius,
                       touched ? ImGui::GetColorU32(colour(ui::palette::k_primary)) : k_goal_ring,
                       64, 4.0F);
    }
    if (draft.start) {
        const ImVec2 start = screen_of(top_left, draft.start->x, draft.start->y);
        list.AddCircleFilled(start, 10.0F, k_start_mark, 24);
        list.AddCircle(start, static_cast<float>(level::k_start_grab_radius), k_start_mark, 24,
                       2.0F);
    }
    {
        FontScope font(face::k_label);
        const char* hint = !draft.start ? "Click to place the start."
                                        : "Click to add a goal, drag to move it, wheel to size "
                                          "it, Delete to remove it.";
        list.AddText({top_left.x + k_status_padding, top_left.y + k_status_padding},
                     ImGui::GetColorU32(colour(ui::palette::k_text)), hint);
    }

    if (covered_by_overlay(state)) return;
    const Rect canvas{top_left.x, top_left.y, k_level_side, k_level_side};
    ui::Frame& frame = view.frame();
    const bool held = !std::holds_alternative<std::monostate>(draft.held);
    // Where the pointer was before this frame's events is not kept; its
    // place now stands in for it, as a press rarely moves within a frame.
    for (level::DraftAction& action :
         draft_actions(frame.mouse_events, canvas, frame.pointer, held)) {
        view.emit(message::EditDraft{std::move(action)});
    }
    const bool over = frame.pointer && inside(canvas, frame.pointer->x, frame.pointer->y);
    if (over && !ImGui::IsAnyItemActive() && !ui::code_editor_focused(k_code_editor_id)) {
        for (level::DraftAction& action : draft_key_actions(frame.key_events)) {
            view.emit(message::EditDraft{std::move(action)});
        }
    }
}

// Under the draft: its name, "Play", and what the draft still lacks.
void edit_row(const EditMode& edit, View& view) {
    FontScope font(face::k_label);
    const float top = ImGui::GetWindowHeight() - ImGui::GetFrameHeight() - k_status_padding * 0.5F;
    ImGui::SetCursorPos({k_status_padding, top});
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Name");
    ImGui::SameLine(0.0F, k_row_gap);
    std::array<char, level::k_max_name_bytes + 1> name{};
    std::copy_n(edit.draft.name.begin(), std::min(edit.draft.name.size(), level::k_max_name_bytes),
                name.begin());
    ImGui::SetNextItemWidth(
        ImGui::CalcTextSize(std::string(level::k_max_name_bytes, 'x').c_str()).x +
        ImGui::GetStyle().FramePadding.x * 2.0F);
    if (ImGui::InputText("##name", name.data(), name.size())) {
        view.emit(message::EditDraft{level::draft::Rename{name.data()}});
    }
    ImGui::SameLine(0.0F, k_row_gap);
    if (button("Play", ButtonStyle::Success)) view.emit(message::PlayDraft{});
    if (!edit.problem.empty()) {
        ImGui::SameLine(0.0F, k_row_gap);
        ImGui::PushStyleColor(ImGuiCol_Text, colour(ui::palette::k_warning));
        ImGui::TextUnformatted(edit.problem.c_str());
        ImGui::PopStyleColor();
    }
}

void right_column(const Glintvale& state, View& view, ImVec2 size) {
    ImGui::BeginChild("##right", size, false, k_plain);
    if (state.edit) {
        level_canvas(state, *state.edit, view);
        edit_row(*state.edit, view);
    } else {
        level_or_error(state, view);
        status_row(state);
        level_text_buttons(state, view);
    }
    ImGui::EndChild();
}

// --- The level-cleared card -------------------------------------------------

void cleared_card(const automaton::Cleared& cleared, bool new_best, View& view) {
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos({0.0F, 0.0F});
    ImGui::SetNextWindowSize(io.DisplaySize);
    // The backdrop takes the keyboard too, so nothing beneath it is edited.
    ImGui::SetNextWindowFocus();
    ImGui::PushStyleColor(ImGuiCol_WindowBg, k_backdrop);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0F);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0F);
    ImGui::Begin(
        "##cleared", nullptr,
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);

    const std::string title = "Level cleared!";
    const std::string time = "Time: " + automaton::format_duration(cleared.duration);
    const std::string best = "New best!";
    ImVec2 title_size;
    ImVec2 time_size;
    ImVec2 best_size;
    float button_height = 0.0F;
    float huzzah_width = 0.0F;
    {
        FontScope font(face::k_card_title);
        title_size = ImGui::CalcTextSize(title.c_str());
    }
    {
        FontScope font(face::k_card_text);
        time_size = ImGui::CalcTextSize(time.c_str());
        if (new_best) best_size = ImGui::CalcTextSize(best.c_str());
        button_height = ImGui::GetFrameHeight();
        huzzah_width = button_width("Huzzah!");
    }
    const float inner = std::max({title_size.x, time_size.x, best_size.x, huzzah_width});
    const float best_height = new_best ? best_size.y + k_card_spacing : 0.0F;
    const ImVec2 card{inner + k_card_padding * 2.0F, title_size.y + time_size.y + best_height +
                                                         button_height + k_card_spacing * 2.0F +
                                                         k_card_padding * 2.0F};
    ImGui::SetCursorPos({(io.DisplaySize.x - card.x) * 0.5F, (io.DisplaySize.y - card.y) * 0.5F});

    ImGui::PushStyleColor(ImGuiCol_ChildBg, colour(ui::palette::k_surface));
    ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 6.0F);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {k_card_spacing, k_card_spacing});
    ImGui::BeginChild("##card", card, false, ImGuiWindowFlags_NoScrollbar);
    const auto centred = [&](float width) {
        ImGui::SetCursorPosX(k_card_padding + (inner - width) * 0.5F);
    };
    ImGui::SetCursorPosY(k_card_padding);
    {
        FontScope font(face::k_card_title);
        centred(title_size.x);
        ImGui::TextUnformatted(title.c_str());
    }
    {
        FontScope font(face::k_card_text);
        centred(time_size.x);
        ImGui::TextUnformatted(time.c_str());
        if (new_best) {
            centred(best_size.x);
            ImGui::PushStyleColor(ImGuiCol_Text, colour(ui::palette::k_success));
            ImGui::TextUnformatted(best.c_str());
            ImGui::PopStyleColor();
        }
        centred(huzzah_width);
        if (button("Huzzah!", ButtonStyle::Primary)) view.emit(message::Stop{});
    }
    ImGui::EndChild();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();

    // A press on the backdrop, outside the card, stops as well.
    if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        view.emit(message::Stop{});
    }
    ImGui::End();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();
}

}  // namespace

void view(const Glintvale& state, ui::ViewContext<Message>& view) {
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos({0.0F, 0.0F});
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0.0F, 0.0F});
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0.0F, 0.0F});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0F);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0F);
    ImGui::Begin("##main", nullptr, k_plain | ImGuiWindowFlags_NoBringToFrontOnFocus);

    const float right_width = k_level_side;
    const float left_width = std::max(io.DisplaySize.x - right_width, 0.0F);
    left_column(state, view, {left_width, io.DisplaySize.y});
    ImGui::SameLine(0.0F, 0.0F);
    right_column(state, view, {right_width, io.DisplaySize.y});

    ImGui::End();
    ImGui::PopStyleVar(4);

    if (const auto* cleared = std::get_if<automaton::Cleared>(&state.run_state)) {
        cleared_card(*cleared, state.saves.new_best, view);
    }
}

}  // namespace glintvale::app
