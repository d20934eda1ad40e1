#include "platform/level/RoomShell.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

namespace eng {

// Physics and the navigation bake lose their precision far beyond a house, as for an object's position.
constexpr float kFarthest = 1e5f;

void RoomOpening::Describe(TypeInfo<RoomOpening>& t) {
    t.Field<&RoomOpening::wall>("wall")
        .Field<&RoomOpening::at>("at", {-kFarthest, kFarthest})
        .Field<&RoomOpening::width>("width", {0, 100, true})
        .Field<&RoomOpening::height>("height", {0, 100, true})
        .Field<&RoomOpening::sill>("sill", {0, 100});
}

namespace {

constexpr float kSkinThickness = 0.01f;  // thick enough to draw, thin enough to stay inside the wall's face
constexpr double kMeet = 1e-4;           // centimetres of a tenth: what counts as meeting
const char* const kWallName[4] = {"North", "South", "East", "West"};

// One side of a room in the room's coordinates: the wall runs along axis `along` over [a, b] on the line
// `line` of axis `across`; `inward` points into the room.
struct WallLine {
    int along, across;
    double line, a, b;
    double inward;
};

WallLine SideOf(int s, Vec3 lo, Vec3 hi) {
    switch (s) {
        case 0:
            return {0, 2, hi.z, lo.x, hi.x, -1};
        case 1:
            return {0, 2, lo.z, lo.x, hi.x, 1};
        case 2:
            return {2, 0, hi.x, lo.z, hi.z, -1};
        default:
            return {2, 0, lo.x, lo.z, hi.z, 1};
    }
}

int Opposite(int s) {
    return s ^ 1;
}

// Sizes come from sums of floats: kept to the micrometre, they land on the floats their decimals name, as
// a box typed into the scene would.
float Snap(double v) {
    return static_cast<float>(std::round(v * 1e6) / 1e6);
}

// An opening as the wall's pieces see it: along [o1, o2], up [bottom, top], in the room's coordinates.
struct Opening {
    double o1, o2, bottom, top;
};

}  // namespace

Material RoomShell::Look(const char* texture, int seed, float tiling, Vec4 color) {
    Material m;
    m.texture = texture;
    m.seed = seed;
    m.tiling = tiling;
    m.color = color;
    return m;
}

void RoomShell::Generate(Scene& scene, LoadContext& ctx) {
    if (!glm::all(glm::greaterThan(max, min))) {
        ctx.AtField("max");
        return ctx.Fail("max must lie beyond min on every axis");
    }
    const Vec3 at = transform().position();
    GameObject& self = gameObject();
    auto box = [&](const std::string& name, const double c[3], const double s[3], const Material& look,
                   bool solid) {
        GameObject* o = scene.CreateObject(name, &self);
        o->transform.SetLocalPosition(Vec3(Snap(c[0]), Snap(c[1]), Snap(c[2])));
        o->transform.SetLocalScale(Vec3(Snap(s[0]), Snap(s[1]), Snap(s[2])));
        if (solid) o->AddComponent<BoxCollider>();
        o->AddComponent<MeshRenderer>()->material = std::make_shared<Material>(look);
    };
    const double cx = (double(min.x) + max.x) / 2, cz = (double(min.z) + max.z) / 2;
    const double w = double(max.x) - min.x, d = double(max.z) - min.z;
    if (floor) {
        const double c[3] = {cx, double(min.y) - 0.05, cz}, s[3] = {w, 0.1, d};
        box("Floor", c, s, floorLook, true);
    }
    if (ceiling) {
        const double c[3] = {cx, double(max.y) + 0.05, cz}, s[3] = {w, 0.1, d};
        box("Ceiling", c, s, ceilingLook, true);
    }

    // The rooms built before this one, for the walls this room shares with them.
    std::vector<const RoomShell*> earlier;
    for (GameObject* o : scene.Objects())
        if (auto* r = o->GetComponent<RoomShell>(); r && r != this) earlier.push_back(r);

    for (int s : {0, 1, 3, 2}) {
        const WallLine side = SideOf(s, min, max);
        std::vector<Opening> cuts;
        for (const RoomOpening& op : openings) {
            if (static_cast<int>(op.wall) != s) continue;
            cuts.push_back({op.at - op.width / 2.0, op.at + op.width / 2.0, double(min.y) + op.sill,
                            double(min.y) + op.sill + op.height});
        }
        // The wall that a room built earlier stands on this side, if any.
        const RoomShell* owner = nullptr;
        for (const RoomShell* r : earlier) {
            const int os = Opposite(s);
            if (r->skinned_[os]) continue;
            const Vec3 rat = r->transform().position();
            const WallLine o = SideOf(os, r->min, r->max);
            const double shift = double(rat[side.along]) - at[side.along];
            if (std::abs(o.line + rat[side.across] - (side.line + at[side.across])) > kMeet) continue;
            if (r->min.y + rat.y >= max.y + at.y - kMeet || r->max.y + rat.y <= min.y + at.y + kMeet)
                continue;
            if (o.a + shift >= side.b - kMeet || o.b + shift <= side.a + kMeet) continue;
            ctx.AtField("max");
            if (o.a + shift > side.a + kMeet || o.b + shift < side.b - kMeet)
                return ctx.Fail(fmt::format("the {} wall runs past the end of the {} wall of '{}' it lies on",
                                            kWallName[s], kWallName[os], r->gameObject().Path()));
            if (!cuts.empty()) {
                ctx.AtField("openings");
                return ctx.Fail(
                    fmt::format("the {} wall lies on the {} wall of '{}': list its openings there",
                                kWallName[s], kWallName[os], r->gameObject().Path()));
            }
            owner = r;
            for (const RoomOpening& op : r->openings) {
                if (static_cast<int>(op.wall) != os) continue;
                const double floorY = double(r->min.y) + rat.y - at.y;
                cuts.push_back({op.at - op.width / 2.0 + shift, op.at + op.width / 2.0 + shift,
                                floorY + op.sill, floorY + op.sill + op.height});
            }
            break;
        }
        skinned_[s] = owner != nullptr;
        std::sort(cuts.begin(), cuts.end(), [](const Opening& x, const Opening& y) { return x.o1 < y.o1; });
        // A skin runs the room's whole side like a wall, its ends hidden in the walls across them; its
        // texture is laid from its middle, so the middle stays where the room's walls put it.
        const double t = owner ? owner->wallThickness : wallThickness;
        const double a = side.a, b = side.b;
        double cursor = a;
        if (!owner) {
            ctx.AtField("openings");
            for (const Opening& c : cuts) {
                if (c.o1 < side.a - kMeet || c.o2 > side.b + kMeet)
                    return ctx.Fail(
                        fmt::format("an opening of the {} wall reaches past its ends", kWallName[s]));
                if (c.top > max.y + kMeet)
                    return ctx.Fail(fmt::format("an opening of the {} wall reaches above it", kWallName[s]));
                if (c.o1 < cursor - kMeet)
                    return ctx.Fail(fmt::format("two openings of the {} wall overlap", kWallName[s]));
                cursor = c.o2;
            }
            cursor = a;
        }
        const Material& look = wallLook;
        int n = 0;
        auto piece = [&](double o1, double o2, double y1, double y2) {
            if (o2 - o1 < kMeet || y2 - y1 < kMeet) return;
            double c[3], sz[3];
            c[side.along] = (o1 + o2) / 2;
            sz[side.along] = o2 - o1;
            c[1] = (y1 + y2) / 2;
            sz[1] = y2 - y1;
            c[side.across] = owner ? side.line + side.inward * (t / 2 + kSkinThickness / 2.0) : side.line;
            sz[side.across] = owner ? kSkinThickness : t;
            box(fmt::format("Wall{}{}", kWallName[s], ++n), c, sz, look, !owner);
        };
        for (const Opening& c : cuts) {
            const double o1 = std::max(c.o1, a), o2 = std::min(c.o2, b);
            if (o2 <= o1) continue;
            piece(cursor, o1, min.y, max.y);
            piece(o1, o2, min.y, std::min<double>(c.bottom, max.y));
            piece(o1, o2, std::max<double>(c.top, min.y), max.y);
            cursor = o2;
        }
        piece(cursor, b, min.y, max.y);
    }
}

void RoomShell::Describe(TypeInfo<RoomShell>& t) {
    t.Field<&RoomShell::min>("min", {-kFarthest, kFarthest})
        .Field<&RoomShell::max>("max", {-kFarthest, kFarthest})
        .Field<&RoomShell::wallThickness>("wallThickness", {0, 10, true})
        .Field<&RoomShell::floor>("floor")
        .Field<&RoomShell::ceiling>("ceiling")
        .Field<&RoomShell::wallLook>("wallLook")
        .Field<&RoomShell::floorLook>("floorLook")
        .Field<&RoomShell::ceilingLook>("ceilingLook")
        .Field<&RoomShell::openings>("openings");
}

}  // namespace eng
