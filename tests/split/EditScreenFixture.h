#pragma once

// A saved split as the split road leaves it, and its edit screen as the home screen opens it: the
// application launched on the headless screen, the whole picture and three tiles saved as photos
// into the album "Kasels" and recorded, and the screen made from the "Main" storyboard and pushed.
#include "core/Records/Kasel.h"
#include "core/Records/KaselImage.h"
#include "platform/foundation/Console.h"
#include "platform/photos/PHScriptedSystemPolicy.h"
#include "platform/shell/TestDriver.h"
#include "platform/uikit/Controllers/UIAlertController.h"
#include "split/screens/EditViewController/EditViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class EditScreenFixture : public testing::Test {
protected:
    void SetUp() override;

    // Saves a split of `tiles` tiles (each `tileWidth` × 120 pixels, the whole picture as wide as all of
    // them) whose tile records were made two days ago; the record has every text filled.
    std::shared_ptr<Kasels::Kasel> saveSplit(int tiles = 3, int tileWidth = 120);
    // Splits a 1200 × 400 camera photo one row by three on the split screen, as a person would, and
    // goes back; the record the split road stored (nullptr when it stored none).
    std::shared_ptr<Kasels::Kasel> splitOnTheSplitScreen();
    // Makes the screen from the storyboard for the record, pushes it and lets it settle.
    void openEditScreen(const std::shared_ptr<Kasels::Kasel>&);
    // The record as the database now holds it, read afresh.
    std::shared_ptr<Kasels::Kasel> storedKasel() const;

    // The cell of a row of the screen's table, scrolled into view.
    template <class Cell> std::shared_ptr<Cell> cellAt(int row)
    {
        screen->tableView->scrollToRow(
            UIKit::IndexPath(row, 0), UIKit::UITableView::ScrollPosition::middle, false);
        driver->runUntilIdle();
        return std::dynamic_pointer_cast<Cell>(screen->tableView->cellForRow(UIKit::IndexPath(row, 0)));
    }
    // Taps a text row, replaces its text by typing and ends the editing.
    void retype(int row, const std::string& text);
    bool isShown() const;
    // The alert the screen shows (presented by the screen or its navigation controller), or null.
    std::shared_ptr<UIKit::UIAlertController> shownAlert() const;
    // Removes the split's records, so that the next `saveSplit` stands alone.
    void forgetSplit(const std::shared_ptr<Kasels::Kasel>&);
    // The names of the analytics events logged since the screen opened.
    std::vector<std::string> eventNames();
    std::string eventParameters(const std::string& name);
    void writeScreenshot(const std::string& name);

    std::shared_ptr<Photos::PHScriptedSystemPolicy> policy;
    std::unique_ptr<Foundation::ConsoleCapture> console;
    std::unique_ptr<Shell::TestDriver> driver;
    std::shared_ptr<Kasels::EditViewController> screen;
    std::shared_ptr<Kasels::Kasel> kasel;
    // The whole picture's photo first, then the tiles' in row order.
    std::vector<std::string> photos;

private:
    std::size_t m_eventsBefore { 0 };
};
