/*
 * Rebuilds the key goal's line on each update from a localized template, putting the door's filled
 * slots and lock count into its placeholders.
 */
#include "ui/GoalProgress.h"

#include "gameplay/GameEndingDoor.h"
#include "ui/UIText.h"

void GoalProgress::OnUpdate() {
    if (!progress || !exitDoor) return;
    std::string text = ui::Text(engine(), "Goal_Keys", "");
    const auto fill = [&text](const std::string& what, int value) {
        if (const size_t at = text.find(what); at != std::string::npos)
            text.replace(at, what.size(), std::to_string(value));
    };
    fill("{n}", exitDoor->FilledSlotCount());
    fill("{total}", static_cast<int>(exitDoor->lockKeys.size()));
    // Comparing first means an unchanged count does not set the label again every update.
    if (progress->text != text) progress->SetText(text);
}

void GoalProgress::Describe(eng::TypeInfo<GoalProgress>& t) {
    t.Field<&GoalProgress::exitDoor>("exitDoor").Field<&GoalProgress::progress>("progress");
}

HE_REGISTER_COMPONENT(GoalProgress)
