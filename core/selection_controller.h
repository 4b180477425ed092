// The logic that keeps the snake list and the continent options in agreement.
#pragma once

#include "core/catalogue_view.h"
#include "core/continent_report.h"

#include <cstdint>
#include <optional>

namespace velkora {

// Which handler is running; a notification of the other kind that arrives meanwhile was
// raised by that handler's own change to its picker.
enum class RunningHandler : std::int16_t { Idle = 0, ListClick = 1, OptionClick = 2 };

struct SelectionState {
    std::optional<std::int16_t> SnakeIndex;
    std::optional<ContinentNumber> ContinentIndex;
    RunningHandler UpdateSource = RunningHandler::Idle;
};

// Keeps the snake list and the continent options in agreement and shows the report of the
// picked continent.
class SelectionController {
public:
    explicit SelectionController(CatalogueView& view)
        : view_(view) {}

    SelectionController(const SelectionController&) = delete;
    SelectionController& operator=(const SelectionController&) = delete;

    void OnListClick();
    void OnOptionClick(std::int16_t index);

    const SelectionState& State() const { return state_; }

private:
    CatalogueView& view_;
    SelectionState state_;
};

} // namespace velkora
