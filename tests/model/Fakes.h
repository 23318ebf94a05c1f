#pragma once

// Small stand-ins for the controller and the view, so that the model's
// change protocol can be watched.

#include "model/DocumentView.h"
#include "model/ManagerServices.h"
#include "support/ScriptedQuestions.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class FakeManager : public ManagerServices {
public:
    int updates = 0;
    std::vector<int> selectedRows;

    void update() override { ++updates; }
    std::vector<int> selectedBufferRows() const override { return selectedRows; }
};

class FakeView : public DocumentView {
public:
    int displays = 0;
    void displayNow() override { ++displays; }
};
