#pragma once

#include <QWidget>

#include <memory>

// The yardstick for the window's start-up: the same widgets with the same texts, font,
// colours and places, written the plain way, with no catalogue and no selection logic.
std::unique_ptr<QWidget> MakeBareWindow();
