// Pick latency and start-up cost of the real window on the offscreen platform, beside the same
// picks over the headless view and the same start-up of a bare window.
#include "bare_window.h"
#include "form_driver.h"

#include "core/headless_catalogue_view.h"
#include "core/selection_controller.h"
#include "window/continent_option.h"
#include "window/main_form.h"

#include <QApplication>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct ShownForm {
    ShownForm() {
        form.show();
        if (!QTest::qWaitForWindowExposed(&form)) {
            qFatal("the window was never exposed");
        }
    }
    velkora::MainForm form;
};

// A mouse click on each option in turn, through the toolkit's own notification path; with
// "frame", also the paint that follows.
void BM_WindowContinentPick(benchmark::State& state) {
    ShownForm shown;
    const velkora::test::FormDriver ui(shown.form);
    const bool frame = state.range(0) != 0;
    int k = 0;
    for (auto _ : state) {
        ui.clickOption(k);
        if (frame) {
            QCoreApplication::processEvents();
        }
        k = (k + 1) % 6;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WindowContinentPick)->ArgName("frame")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_WindowSnakePick(benchmark::State& state) {
    ShownForm shown;
    const velkora::test::FormDriver ui(shown.form);
    const bool frame = state.range(0) != 0;
    int row = 0;
    for (auto _ : state) {
        ui.clickEntry(row);
        if (frame) {
            QCoreApplication::processEvents();
        }
        row = (row + 7) % 19; // every snake, and a different continent most times
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WindowSnakePick)->ArgName("frame")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Only what the program adds to a click: the option's notification through the window's own
// connection (report and list moved), without the toolkit's press and release handling.
void BM_WindowContinentPickHandler(benchmark::State& state) {
    ShownForm shown;
    std::array<velkora::ContinentOption*, 6> options{};
    for (int k = 0; k < 6; ++k) {
        options[static_cast<std::size_t>(k)] =
            shown.form.findChild<velkora::ContinentOption*>(QStringLiteral("Option1(%1)").arg(k));
    }
    std::size_t k = 0;
    for (auto _ : state) {
        Q_EMIT options[k]->Picked();
        k = (k + 1) % options.size();
    }
    QCoreApplication::processEvents();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WindowContinentPickHandler)->Unit(benchmark::kMicrosecond);

// The same for a snake: the selection changes as the user's would, and the list's notification
// runs the handler.
void BM_WindowSnakePickHandler(benchmark::State& state) {
    ShownForm shown;
    QListWidget* list = velkora::test::FormDriver(shown.form).snakeList();
    int row = 0;
    for (auto _ : state) {
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect);
        row = (row + 7) % 19;
    }
    QCoreApplication::processEvents();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WindowSnakePickHandler)->Unit(benchmark::kMicrosecond);

struct HeadlessPicker {
    HeadlessPicker() {
        view.RaiseListClickWith([this] { controller.OnListClick(); });
        view.RaiseOptionClickWith([this](std::int16_t k) { controller.OnOptionClick(k); });
    }
    velkora::HeadlessCatalogueView view;
    velkora::SelectionController controller{view};
};

void BM_HeadlessContinentPick(benchmark::State& state) {
    HeadlessPicker picker;
    std::int16_t k = 0;
    for (auto _ : state) {
        picker.view.UserChecksContinent(k);
        picker.controller.OnOptionClick(k);
        k = static_cast<std::int16_t>((k + 1) % 6);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeadlessContinentPick)->Unit(benchmark::kMicrosecond);

void BM_HeadlessSnakePick(benchmark::State& state) {
    HeadlessPicker picker;
    std::int16_t row = 0;
    for (auto _ : state) {
        picker.view.UserSelectsSnake(row);
        picker.controller.OnListClick();
        row = static_cast<std::int16_t>((row + 7) % 19);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeadlessSnakePick)->Unit(benchmark::kMicrosecond);

template <typename Make> double MicrosecondsToShow(Make make) {
    const auto start = std::chrono::steady_clock::now();
    {
        const auto window = make();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) {
            qFatal("the window was never exposed");
        }
        const auto shown = std::chrono::steady_clock::now();
        return std::chrono::duration<double, std::micro>(shown - start).count();
    }
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Built, shown and exposed, the form and the bare window in turn, so that both meet the same
// machine; the ratio of their medians is the form's own cost.
void BM_StartupAgainstBareWindow(benchmark::State& state) {
    const auto form = [] { return std::make_unique<velkora::MainForm>(); };
    MicrosecondsToShow(form); // fonts, style and platform are loaded once for both
    MicrosecondsToShow(MakeBareWindow);
    std::vector<double> formTimes;
    std::vector<double> bareTimes;
    for (auto _ : state) {
        bareTimes.push_back(MicrosecondsToShow(MakeBareWindow));
        formTimes.push_back(MicrosecondsToShow(form));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["form_us"] = Median(formTimes);
    state.counters["bare_us"] = Median(bareTimes);
    state.counters["ratio"] = Median(formTimes) / Median(bareTimes);
}
BENCHMARK(BM_StartupAgainstBareWindow)->Iterations(200)->Unit(benchmark::kMicrosecond);

long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// Memory after 100 000 picks, alternating continents and snakes, against after a warm-up of
// 10 000, by which the toolkit's glyph and pixmap caches have settled.
void BM_ResidentMemoryOver100000Picks(benchmark::State& state) {
    ShownForm shown;
    const velkora::test::FormDriver ui(shown.form);
    const auto pick = [&ui](int i) {
        if (i % 2 == 0) {
            ui.clickOption((i / 2) % 6);
        } else {
            ui.clickEntry((i * 7) % 19);
        }
        if (i % 64 == 0) {
            QCoreApplication::processEvents();
        }
    };
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            pick(i);
        }
        const long before = ResidentKilobytes();
        for (int i = 0; i < 100000; ++i) {
            pick(i);
        }
        QCoreApplication::processEvents();
        const long after = ResidentKilobytes();
        state.counters["rss_before_kB"] = static_cast<double>(before);
        state.counters["rss_after_kB"] = static_cast<double>(after);
        state.counters["growth_kB"] = static_cast<double>(after - before);
    }
}
BENCHMARK(BM_ResidentMemoryOver100000Picks)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
