// The contract through which the selection logic sees the window.
#pragma once

#include <cstdint>
#include <string>

namespace velkora {

// SelectedSnake() when the list has no selected entry.
inline constexpr std::int16_t NoSnakeSelected = -1;

// How the selection logic sees the window: the catalogue held by its controls, the two
// pickers and the output box. Texts are UTF-8.
//
// SelectSnake and CheckContinent are selection changes made from code; a toolkit may raise
// the picker's own notification from inside them, before they return.
class CatalogueView {
public:
    virtual ~CatalogueView() = default;

    virtual std::int16_t SnakeCount() const = 0;
    virtual std::string SnakeName(std::int16_t position) const = 0;
    virtual std::string SnakeContinentCode(std::int16_t position) const = 0;
    virtual std::string ContinentCaption(std::int16_t continent) const = 0;
    virtual std::int16_t SelectedSnake() const = 0;
    virtual void SelectSnake(std::int16_t position) = 0;
    virtual void CheckContinent(std::int16_t continent) = 0;
    virtual std::string OutputText() const = 0;
    virtual void SetOutputText(const std::string& text) = 0;

protected:
    CatalogueView() = default;
    CatalogueView(const CatalogueView&) = default;
    CatalogueView& operator=(const CatalogueView&) = default;
};

} // namespace velkora
