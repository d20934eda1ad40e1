#include "platform/render/Figure.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace eng {

namespace {

glm::mat4 T(float x, float y, float z) {
    return glm::translate(glm::mat4(1), Vec3(x, y, z));
}
glm::mat4 S(float x, float y, float z) {
    return glm::scale(glm::mat4(1), Vec3(x, y, z));
}
glm::mat4 RX(float deg) {
    return glm::rotate(glm::mat4(1), glm::radians(deg), Vec3(1, 0, 0));
}

}  // namespace

std::vector<FigurePart> BuildFigure(const FigurePose& pose) {
    std::vector<FigurePart> out;
    auto add = [&](const char* shape, const glm::mat4& m, FigurePartRole role = FigurePartRole::Body) {
        out.push_back({shape, m, role});
    };
    // A limb hanging from its joint along -Y.
    auto limb = [&](const glm::mat4& joint, float len, float w, float d, const char* shape = "box") {
        // The box is centred half a length below the joint, so its top end stays on the pivot.
        add(shape, joint * T(0, -len / 2, 0) * S(w, len, d));
    };
    // The bob is applied outside the scale and so stays in metres.
    const glm::mat4 root = T(0, pose.bob, 0) * S(0.93f, 0.93f, 0.93f);
    const glm::mat4 pelvis = root * T(0, 1.0f, 0);
    add("box", pelvis * S(0.36f, 0.2f, 0.24f));
    // Legs: a thigh and a shin, knees bending backwards, and a foot pointing ahead.
    for (int side = 0; side < 2; ++side) {
        const float x = side ? 0.11f : -0.11f;
        // A positive turn about X moves a hanging limb towards -Z; negating it swings the thigh
        // forward, while the knee below keeps the plus sign and folds back.
        const glm::mat4 hip = pelvis * T(x, -0.06f, 0) * RX(-pose.hip[side]);
        limb(hip, 0.46f, 0.15f, 0.17f);
        const glm::mat4 knee = hip * T(0, -0.46f, 0) * RX(pose.knee[side]);
        limb(knee, 0.44f, 0.12f, 0.13f);
        add("box", knee * T(0, -0.47f, 0.06f) * S(0.12f, 0.07f, 0.27f));
    }
    // Torso with a long coat hanging to the knees.
    const glm::mat4 spine = pelvis * T(0, 0.08f, 0) * RX(pose.spine);
    add("box", spine * T(0, 0.32f, 0) * S(0.48f, 0.64f, 0.27f));
    add("box", pelvis * T(0, -0.22f, -0.01f) * RX(std::max(pose.hip[0], pose.hip[1]) * 0.25f) *
                   S(0.52f, 0.5f, 0.3f));
    // Head on a thin neck, with a pale face and two dim eyes.
    const glm::mat4 neck = spine * T(0, 0.66f, 0.02f) * RX(pose.head);
    add("cylinder", neck * T(0, 0.05f, 0) * S(0.1f, 0.12f, 0.1f), FigurePartRole::Skin);
    const glm::mat4 head = neck * T(0, 0.2f, 0.02f);
    add("sphere", head * S(0.22f, 0.29f, 0.25f));
    add("sphere", head * T(0, -0.01f, 0.05f) * S(0.19f, 0.25f, 0.17f), FigurePartRole::Skin);
    for (int side = 0; side < 2; ++side)
        add("box", head * T(side ? 0.045f : -0.045f, 0.025f, 0.135f) * S(0.035f, 0.018f, 0.02f),
            FigurePartRole::Eye);
    // Arms: upper arm and forearm swinging forward, pale hands.
    for (int side = 0; side < 2; ++side) {
        const float x = side ? 0.3f : -0.3f;
        // The arm hangs from the leaning spine, so the lean counts against its swing: at the blow,
        // shoulder 70 and spine 28 leave it 42 degrees ahead of vertical.
        const glm::mat4 shoulder = spine * T(x, 0.58f, 0) * RX(-pose.shoulder[side]);
        limb(shoulder, 0.33f, 0.12f, 0.13f);
        const glm::mat4 elbow = shoulder * T(0, -0.33f, 0) * RX(-pose.elbow[side]);
        limb(elbow, 0.31f, 0.1f, 0.1f);
        add("sphere", elbow * T(0, -0.36f, 0) * S(0.09f, 0.13f, 0.07f), FigurePartRole::Skin);
    }
    return out;
}

}  // namespace eng
