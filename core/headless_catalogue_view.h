// A CatalogueView without a window, for the logic's tests and benchmarks.
#pragma once

#include "core/catalogue.h"
#include "core/catalogue_view.h"

#include <functional>
#include <optional>
#include <span>

namespace velkora {

// A CatalogueView without a window: the tables, one selected list position, one checked
// continent and the output text. The tables are not copied and must outlive the view.
class HeadlessCatalogueView : public CatalogueView {
public:
    explicit HeadlessCatalogueView(std::span<const std::string_view> continents = Continents,
                                   std::span<const Snake> snakes = Snakes);

    std::int16_t SnakeCount() const override;
    std::string SnakeName(std::int16_t position) const override;
    std::string SnakeContinentCode(std::int16_t position) const override;
    std::string ContinentCaption(std::int16_t continent) const override;
    std::int16_t SelectedSnake() const override;
    void SelectSnake(std::int16_t position) override;
    void CheckContinent(std::int16_t continent) override;
    std::string OutputText() const override;
    void SetOutputText(const std::string& text) override;

    std::optional<std::int16_t> CheckedContinent() const { return checkedContinent_; }

    // The user's own picks: they change the picker and raise nothing; the caller delivers
    // the notification to the controller.
    void UserSelectsSnake(std::int16_t position);
    void UserChecksContinent(std::int16_t continent);

    // Handlers called from inside SelectSnake / CheckContinent, the way a toolkit raises a
    // picker's notification for a change made from code. Unset, nothing is raised.
    void RaiseListClickWith(std::function<void()> handler) { listClick_ = std::move(handler); }
    void RaiseOptionClickWith(std::function<void(std::int16_t)> handler) {
        optionClick_ = std::move(handler);
    }

private:
    std::span<const std::string_view> continents_;
    std::span<const Snake> snakes_;
    std::int16_t selectedSnake_ = NoSnakeSelected;
    std::optional<std::int16_t> checkedContinent_;
    std::string outputText_;
    std::function<void()> listClick_;
    std::function<void(std::int16_t)> optionClick_;
};

} // namespace velkora
