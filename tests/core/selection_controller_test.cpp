/*
 * Drives a SelectionController through a RecordingView as a user would, and checks that the snake
 * list, the continent options and the report stay in step. PickSnake and PickContinent first
 * change the view and then call the matching handler, and Counting returns how many reports that
 * built. Each fixture test runs twice, with and without the view calling back into the controller
 * from inside its own setters. Such a nested call must be dropped while UpdateSource names the
 * handler at work, so that one pick builds one report.
 */
#include "core/selection_controller.h"

#include "recording_view.h"
#include "tests/support/catalogue_answers.h"

#include <gtest/gtest.h>

#include <string>

namespace velkora {
namespace {

using test::CodeValueOfRow;
using test::RecordingView;
using test::ReportOf;

// The parameter says whether the view raises the other picker's notification from inside
// SelectSnake / CheckContinent, as a toolkit may; the outcome must be the same either way.
class SelectionControllerTest : public testing::TestWithParam<bool> {
protected:
    // The callbacks are in place before a test makes its first pick. Their counters rise before
    // the controller is called, so they count the notifications raised, including those the
    // controller drops.
    SelectionControllerTest() {
        if (GetParam()) {
            view.RaiseListClickWith([this] {
                ++nestedListClicks;
                controller.OnListClick();
            });
            view.RaiseOptionClickWith([this](std::int16_t k) {
                ++nestedOptionClicks;
                controller.OnOptionClick(k);
            });
        }
    }

    // One user action; returns the number of reports it built.
    int PickSnake(std::int16_t position) {
        // The view must hold the new row first, because OnListClick is given no position and has
        // to find the selection in the view.
        view.UserSelectsSnake(position);
        return Counting([&] { controller.OnListClick(); });
    }
    int PickContinent(std::int16_t continent) {
        view.UserChecksContinent(continent);
        return Counting([&] { controller.OnOptionClick(continent); });
    }

    // Uses EXPECT_EQ and not ASSERT_EQ, because a fatal assertion needs a void function and this
    // one returns a count. The guard must be Idle again after each action, or it would still be
    // set when the next pick comes.
    template <typename Action> int Counting(Action action) {
        const int before = view.reportsBuilt;
        action();
        EXPECT_EQ(controller.State().UpdateSource, RunningHandler::Idle);
        return view.reportsBuilt - before;
    }

    // Declared before `controller`, which is built on it: members are made in this order and
    // destroyed in reverse, so the view outlives the controller.
    RecordingView view;
    SelectionController controller{view};
    int nestedListClicks = 0;
    int nestedOptionClicks = 0;
};

TEST_P(SelectionControllerTest, StartsWithNothingSetAndTheGuardIdle) {
    EXPECT_EQ(controller.State().SnakeIndex, std::nullopt);
    EXPECT_EQ(controller.State().ContinentIndex, std::nullopt);
    EXPECT_EQ(controller.State().UpdateSource, RunningHandler::Idle);
    EXPECT_EQ(static_cast<int>(RunningHandler::ListClick), 1);
    EXPECT_EQ(static_cast<int>(RunningHandler::OptionClick), 2);
}

TEST_P(SelectionControllerTest, PickingASnakeChecksItsContinentAndKeepsTheList) {
    view.SetOutputText("assignment\r\n");
    EXPECT_EQ(PickSnake(7), 1); // Крайт
    EXPECT_EQ(view.CheckedContinent(), 1);
    EXPECT_EQ(view.OutputText(), ReportOf(1));
    EXPECT_EQ(view.SelectedSnake(), 7);
    EXPECT_EQ(view.snakeSelections, 0);
    // The state holds the last row of the report, 14, while the list stays on the picked row 7.
    EXPECT_EQ(controller.State().SnakeIndex, 14);
    // Variant equality also compares the held type: a pick in the list leaves a real index here,
    // an option click an integer one.
    EXPECT_EQ(controller.State().ContinentIndex, ContinentNumber{1.0});
    EXPECT_EQ(nestedOptionClicks, GetParam() ? 1 : 0);
}

TEST_P(SelectionControllerTest, PickingAContinentMovesTheListToItsLastSnake) {
    PickSnake(7);
    EXPECT_EQ(PickContinent(4), 1); // Европа
    EXPECT_EQ(view.OutputText(), ReportOf(4));
    EXPECT_EQ(view.SelectedSnake(), 15); // Пепелянка
    EXPECT_EQ(controller.State().SnakeIndex, 15);
    EXPECT_EQ(controller.State().ContinentIndex, ContinentNumber{std::int16_t{4}});
    EXPECT_EQ(nestedListClicks, GetParam() ? 1 : 0);
}

TEST_P(SelectionControllerTest, PickingAsiaMovesTheListToTheIndianCobraFromAnotherAsianSnake) {
    PickSnake(8); // Кралска кобра
    ASSERT_EQ(view.SelectedSnake(), 8);
    EXPECT_EQ(PickContinent(1), 1);
    EXPECT_EQ(view.SelectedSnake(), 14);
    EXPECT_EQ(view.OutputText(), ReportOf(1));
}

TEST_P(SelectionControllerTest, AnotherSnakeOfTheShownContinentLeavesTheOptionsAlone) {
    PickSnake(7);
    const int checksBefore = view.continentChecks;
    EXPECT_EQ(PickSnake(12), 1); // Многоивичест крайт
    EXPECT_EQ(view.CheckedContinent(), 1);
    EXPECT_EQ(view.OutputText(), ReportOf(1));
    EXPECT_EQ(view.SelectedSnake(), 12);
    // Checking the already checked option again changes nothing that a user could see.
    EXPECT_EQ(view.continentChecks, checksBefore + 1);
}

TEST_P(SelectionControllerTest, PickingTheContinentWhoseLastSnakeIsHighlightedKeepsTheList) {
    PickContinent(2);
    ASSERT_EQ(view.SelectedSnake(), 10);
    EXPECT_EQ(PickContinent(2), 1);
    EXPECT_EQ(view.SelectedSnake(), 10);
}

TEST_P(SelectionControllerTest, EveryPickAgreesWithTheOtherPicker) {
    for (std::int16_t p = 0; p < view.SnakeCount(); ++p) {
        EXPECT_EQ(PickSnake(p), 1) << p;
        ASSERT_TRUE(view.CheckedContinent().has_value());
        EXPECT_EQ(view.CheckedContinent(), ContinentIndexOf(CodeValueOfRow(p))) << p;
        EXPECT_EQ(view.OutputText(), ReportOf(*view.CheckedContinent())) << p;
    }
    // Here the check runs the other way: the row the list moved to must carry the code of the
    // picked continent.
    for (std::int16_t k = 5; k >= 0; --k) {
        EXPECT_EQ(PickContinent(k), 1) << k;
        EXPECT_EQ(ContinentIndexOf(CodeValueOfRow(view.SelectedSnake())), k);
    }
}

// A list that reports a change but has nothing selected: nothing at all happens.
TEST_P(SelectionControllerTest, AListClickWithNothingSelectedDoesNothing) {
    view.SetOutputText("assignment\r\n");
    // Called through Counting and not PickSnake, which would select a row first.
    EXPECT_EQ(Counting([&] { controller.OnListClick(); }), 0);
    EXPECT_EQ(view.OutputText(), "assignment\r\n");
    EXPECT_EQ(view.CheckedContinent(), std::nullopt);
    EXPECT_EQ(view.continentChecks, 0);
    EXPECT_EQ(controller.State().SnakeIndex, std::nullopt);
    EXPECT_EQ(controller.State().ContinentIndex, std::nullopt);
}

TEST_P(SelectionControllerTest, AnOptionClickForNoContinentChangesNeitherPicker) {
    PickSnake(0);
    const std::string shown = view.OutputText();
    EXPECT_EQ(Counting([&] { controller.OnOptionClick(6); }), 0);
    EXPECT_EQ(view.OutputText(), shown);
    EXPECT_EQ(view.SelectedSnake(), 0);
    // Picking row 0 had set 15, the last row of its continent's report, and the click for
    // continent 6 must leave it there.
    EXPECT_EQ(controller.State().SnakeIndex, 15);
}

INSTANTIATE_TEST_SUITE_P(NestedNotifications, SelectionControllerTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& row) {
                             return row.param ? "Raised" : "NotRaised";
                         });

// Each handler's nested call is dropped by the guard before it reads or writes anything.
TEST(SelectionControllerGuard, DropsTheNestedNotificationOfTheOtherKind) {
    RecordingView view;
    SelectionController controller(view);
    std::optional<SelectionState> seenInside;
    // Starts at -1, so that the 0 expected below can only come from a callback that ran.
    int readsInside = -1;
    view.RaiseOptionClickWith([&](std::int16_t k) {
        seenInside = controller.State();
        const int reads = view.snakeCountReads + view.reportsBuilt;
        controller.OnOptionClick(k);
        readsInside = view.snakeCountReads + view.reportsBuilt - reads;
    });
    view.UserSelectsSnake(17);
    controller.OnListClick();
    ASSERT_TRUE(seenInside.has_value());
    EXPECT_EQ(seenInside->UpdateSource, RunningHandler::ListClick);
    EXPECT_EQ(readsInside, 0);
    EXPECT_EQ(view.reportsBuilt, 1);
    EXPECT_EQ(view.SelectedSnake(), 17);
}

} // namespace
} // namespace velkora
