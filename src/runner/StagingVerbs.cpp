// Verbs that stage a moment for a picture or a component test; a player has neither.

#include "platform/core/Lookup.h"
#include "platform/engine/Engine.h"
#include "platform/nav/NavAgent.h"
#include "runner/Play.h"
#include "runner/Verb.h"

namespace runner {

namespace {

bool CheckEnable(const Args& a, std::string&) {
    return a.size() == 3 && a.OneOf(2, {"on", "off"});
}
// "enable Player PlayerHandler off" freezes one component, so a picture can show a state the game would
// change back in its next frame (an object seen unlit from where it would be highlighted).
Result RunEnable(Play& p, const Args& a) {
    std::string why;
    eng::GameObject* o = FindObject(p.engine, a[0], why);
    if (!o) return Result::Bad(why);
    const eng::Found<eng::Component> c = eng::LookupComponent(*o, a[1]);
    if (!c) return Result::Bad(c.why);
    c->SetEnabled(a[2] == "on");
    return Result::Ok();
}

bool CheckPlace(const Args& a, std::string&) {
    if (a.size() != 4 && a.size() != 5) return false;
    for (size_t i = 1; i < a.size(); ++i)
        if (!a.Number(i)) return false;
    return true;
}
// "place Killer 2 0 1 180" stages a moment (the killer in the doorway) without walking there; an agent is
// warped so that it does not walk back to where its path had it.
Result RunPlace(Play& p, const Args& a) {
    std::string why;
    eng::GameObject* o = FindObject(p.engine, a[0], why);
    if (!o) return Result::Bad(why);
    const eng::Vec3 at{*a.Number(1), *a.Number(2), *a.Number(3)};
    if (auto* agent = o->GetComponent<eng::NavAgent>(); agent && agent->isActiveAndEnabled()) {
        if (!agent->Warp(at)) return Result::Bad("no walkable floor under " + a[1] + " " + a[2] + " " + a[3]);
    } else {
        o->transform.SetPosition(at);
    }
    if (a.size() == 5) o->transform.SetRotation(eng::EulerToQuat({0, *a.Number(4), 0}));
    return Result::Ok();
}

}  // namespace

void AddStagingVerbs(VerbTable& verbs) {
    verbs["place"] = {"place OBJECT X Y Z [YAW]", CheckPlace, RunPlace, false};
    verbs["enable"] = {"enable OBJECT COMPONENT on|off", CheckEnable, RunEnable, false};
}

}  // namespace runner
