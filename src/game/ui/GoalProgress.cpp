#include "game/ui/GoalProgress.h"

#include "game/core/UIText.h"
#include "game/interactables/GameEndingDoor.h"

void GoalProgress::OnUpdate() {
    if (!progress || !exitDoor) return;
    // The line is built again only when a slot fills or the language changes, not every frame.
    const auto* loc = engine().Get<eng::Localization>();
    const Shown now{exitDoor->FilledSlotCount(), static_cast<int>(exitDoor->lockKeys.size()),
                    loc && loc->ready() ? loc->revision() : -1};
    if (now == shown_) return;
    shown_ = now;
    std::string text = ui::Text(engine(), "Goal_Keys", "");
    ui::Fill(text, "{n}", std::to_string(now.filled));
    ui::Fill(text, "{total}", std::to_string(now.total));
    if (progress->text != text) progress->SetText(text);
}

void GoalProgress::Describe(eng::TypeInfo<GoalProgress>& t) {
    t.Field<&GoalProgress::exitDoor>("exitDoor").Field<&GoalProgress::progress>("progress");
}
