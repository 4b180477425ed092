// A CatalogueView without a window, for the logic's tests and benchmarks.
#include "core/headless_catalogue_view.h"

#include <stdexcept>

namespace velkora {

namespace {

// Returns a reference into the table, not a copy; the readers below copy what they hand out into a
// std::string. In a table of 7 entries, 0 to 6 pass, while -1 and 7 throw.
template <typename Table> const auto& At(const Table& table, std::int16_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= table.size()) {
        throw std::out_of_range("catalogue index out of range");
    }
    return table[static_cast<std::size_t>(index)];
}

} // namespace

HeadlessCatalogueView::HeadlessCatalogueView(std::span<const std::string_view> continents,
                                             std::span<const Snake> snakes)
    : continents_(continents)
    , snakes_(snakes) {}

std::int16_t HeadlessCatalogueView::SnakeCount() const {
    return static_cast<std::int16_t>(snakes_.size());
}

std::string HeadlessCatalogueView::SnakeName(std::int16_t position) const {
    return std::string(At(snakes_, position).Name);
}

std::string HeadlessCatalogueView::SnakeContinentCode(std::int16_t position) const {
    return std::string(At(snakes_, position).Code);
}

std::string HeadlessCatalogueView::ContinentCaption(std::int16_t continent) const {
    return std::string(At(continents_, continent));
}

std::int16_t HeadlessCatalogueView::SelectedSnake() const {
    return selectedSnake_;
}

void HeadlessCatalogueView::UserSelectsSnake(std::int16_t position) {
    // Called only for its throw: a position outside the table leaves the earlier selection as it
    // was.
    At(snakes_, position);
    selectedSnake_ = position;
}

void HeadlessCatalogueView::UserChecksContinent(std::int16_t continent) {
    At(continents_, continent);
    checkedContinent_ = continent;
}

// The selection is stored before the handler runs, so a handler that reads SelectedSnake sees the
// new position. Selecting the same position again still raises the handler; a position that throws
// raises nothing.
void HeadlessCatalogueView::SelectSnake(std::int16_t position) {
    UserSelectsSnake(position);
    if (listClick_) {
        listClick_();
    }
}

void HeadlessCatalogueView::CheckContinent(std::int16_t continent) {
    UserChecksContinent(continent);
    // This handler is given the index, while the list's handler has to ask the view for it.
    if (optionClick_) {
        optionClick_(continent);
    }
}

std::string HeadlessCatalogueView::OutputText() const {
    return outputText_;
}

void HeadlessCatalogueView::SetOutputText(const std::string& text) {
    outputText_ = text;
}

} // namespace velkora
