// MainForm: the window, its controls, and the CatalogueView over them.
#pragma once

#include "core/catalogue_view.h"
#include "core/selection_controller.h"

#include <QWidget>

#include <array>
#include <string>

class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;

namespace velkora {

class ContinentOption;
class PickAnnouncer;
class SnakeList;

// The program's one window. It holds the catalogue in its controls, lets the selection logic
// see them as a CatalogueView and forwards the pickers' notifications to it.
class MainForm final : public QWidget, public CatalogueView {
    Q_OBJECT

public:
    explicit MainForm(QWidget* parent = nullptr);
    ~MainForm() override;

    std::int16_t SnakeCount() const override;
    std::string SnakeName(std::int16_t position) const override;
    std::string SnakeContinentCode(std::int16_t position) const override;
    std::string ContinentCaption(std::int16_t continent) const override;
    std::int16_t SelectedSnake() const override;
    void SelectSnake(std::int16_t position) override;
    void CheckContinent(std::int16_t continent) override;
    std::string OutputText() const override;
    void SetOutputText(const std::string& text) override;

    const SelectionController& Controller() const { return controller_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void CreateControls();
    void ApplyColours();
    void UseCaptionClearStyle();
    void PlaceControls(qreal dpiX, qreal dpiY);
    void SetFocusOrder();
    void BindNotifications();
    void ShowOutput(const std::string& text);
    // The one place a pick is said: once its handler is done, if it showed a report.
    void AnnouncePick();

    std::array<QLabel*, 2> label1_{};
    QGroupBox* frame1_ = nullptr;
    std::array<ContinentOption*, 6> option1_{};
    SnakeList* snakeList_ = nullptr;  // List1(0)
    QListWidget* codeList_ = nullptr; // List1(1)
    QPlainTextEdit* text1_ = nullptr;
    PickAnnouncer* announcer_ = nullptr;
    bool applyingColours_ = false;
    bool reportToAnnounce_ = false; // shown by a pick's handler, not yet announced

    // The box cannot hold CR LF (it keeps LF only), so the exact text lives here.
    std::string outputText_;
    SelectionController controller_{*this};
};

} // namespace velkora
