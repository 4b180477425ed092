#pragma once

#include "core/headless_catalogue_view.h"

namespace velkora::test {

// Counts what the logic reads, so that tests can tell how many reports a pick built.
class RecordingView : public HeadlessCatalogueView {
public:
    using HeadlessCatalogueView::HeadlessCatalogueView;

    std::int16_t SnakeCount() const override {
        ++snakeCountReads;
        return HeadlessCatalogueView::SnakeCount();
    }
    // Every report starts with exactly one caption read.
    std::string ContinentCaption(std::int16_t continent) const override {
        ++reportsBuilt;
        return HeadlessCatalogueView::ContinentCaption(continent);
    }
    void CheckContinent(std::int16_t continent) override {
        ++continentChecks;
        HeadlessCatalogueView::CheckContinent(continent);
    }
    void SelectSnake(std::int16_t position) override {
        ++snakeSelections;
        HeadlessCatalogueView::SelectSnake(position);
    }

    mutable int snakeCountReads = 0;
    mutable int reportsBuilt = 0;
    int continentChecks = 0;
    int snakeSelections = 0;
};

} // namespace velkora::test
