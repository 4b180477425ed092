// The logic that keeps the snake list and the continent options in agreement.
#include "core/selection_controller.h"

#include "core/code_value.h"

namespace velkora {

void SelectionController::OnListClick() {
    if (state_.UpdateSource == RunningHandler::OptionClick) {
        return;
    }
    const std::int16_t selected = view_.SelectedSnake();
    // A toolkit can report a selection change that leaves nothing selected.
    if (selected < 0 || selected >= view_.SnakeCount()) {
        return;
    }
    state_.UpdateSource = RunningHandler::ListClick;
    state_.SnakeIndex = selected;
    const double continent = CodeValue(view_.SnakeContinentCode(selected));
    state_.ContinentIndex = continent;
    // The option's own notification, raised from in here, finds the guard set and returns.
    if (const auto option = ContinentIndexOf(continent)) {
        view_.CheckContinent(*option);
    }
    if (const auto last = ShowContinentSnakes(view_, continent)) {
        state_.SnakeIndex = last;
    }
    // The list keeps the snake the user picked, though SnakeIndex now names the last one.
    state_.UpdateSource = RunningHandler::Idle;
}

void SelectionController::OnOptionClick(std::int16_t index) {
    if (state_.UpdateSource == RunningHandler::ListClick) {
        return;
    }
    state_.UpdateSource = RunningHandler::OptionClick;
    state_.ContinentIndex = index;
    // The report must come first: only it finds the position to move the list to.
    if (const auto last = ShowContinentSnakes(view_, index)) {
        state_.SnakeIndex = last;
        view_.SelectSnake(*last);
    }
    state_.UpdateSource = RunningHandler::Idle;
}

} // namespace velkora
