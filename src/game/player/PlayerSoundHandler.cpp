/*
 * Plays indexed player sounds and distance-driven footsteps through one shared audio source. Each
 * frame OnUpdate turns the change in position into metres walked and height climbed; once a stride
 * is full, Step picks a clip list and volume and plays one clip. Footsteps never stop the source,
 * so they layer over a player sound, while PlayPlayerSound stops it first and so cuts ringing
 * footsteps too. OnEnable restarts the position tracking, so ground covered while disabled makes
 * no steps.
 */
#include "game/player/PlayerSoundHandler.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/firstperson/FirstPersonController.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace {
// Stride factors multiply stepLength: at its default of 0.8 m a running step falls every 1.28 m
// and a crouched one every 0.6 m.
constexpr float kRunStride = 1.6f;  // running strides against walking ones
constexpr float kCrouchStride = 0.75f;
constexpr float kRunLouder = 1.4f;
constexpr float kCrouchQuieter = 0.5f;  // creeping is how a player stays unheard
constexpr float kClimbPerStep = 0.08f;  // metres up or down in one stride that make it a stair step
constexpr float kTeleport = 2.0f;       // metres in one frame: placed, not walked
}  // namespace

void FootstepSurface::Describe(eng::TypeInfo<FootstepSurface>& t) {
    t.Field<&FootstepSurface::texture>("texture").Field<&FootstepSurface::clips>("clips");
}

void PlayerSoundHandler::OnCreate() {
    // Replaces whatever the field held with the source on this object; if there is none, the null
    // checks below leave the player silent.
    m_AudioSource = gameObject().GetComponent<eng::AudioSource>();
}

void PlayerSoundHandler::OnEnable() {
    // The next update then only records a position, as lastPosition_ may be stale by now.
    tracking_ = false;
}

void PlayerSoundHandler::PlayPlayerSound(int soundsToPlay) {
    // A refused index returns before StopAllSounds, so the sound already playing goes on. With an
    // empty list even index 0 is refused.
    if (soundsToPlay < 0 || static_cast<size_t>(soundsToPlay) >= m_AudioClipList.size()) {
        log().Warning(
            fmt::format("PlayerSoundHandler: no sound at index {}. Case out of reach!", soundsToPlay));
        return;
    }
    StopAllSounds();
    if (m_AudioSource) m_AudioSource->PlayOneShot(m_AudioClipList[static_cast<size_t>(soundsToPlay)]);
}

void PlayerSoundHandler::StopAllSounds() {
    // Player sounds are one-shots, which isPlaying() does not see: ask whether anything sounds.
    if (m_AudioSource && m_AudioSource->sounding()) m_AudioSource->Stop();
}

PlayerSoundHandler::Gait PlayerSoundHandler::CurrentGait(float speed) const {
    // Used when the object has no FirstPersonController; they put the change from walk to run at 3
    // m/s.
    float walk = 2, run = 4;
    if (auto* fpc = gameObject().GetComponent<eng::FirstPersonController>()) {
        if (fpc->crouched()) return Gait::Crouch;
        walk = fpc->walkSpeed;
        run = fpc->runSpeed;
    }
    // Running starts above the midpoint of the two speeds. If run is not greater than walk, the
    // gait stays Walk at any speed.
    return run > walk && speed > 0.5f * (walk + run) ? Gait::Run : Gait::Walk;
}

const std::vector<eng::ClipRef>& PlayerSoundHandler::FloorClips() {
    if (footstepSurfaces.empty()) return footstepClips;
    auto* physics = engine().Get<eng::PhysicsWorld>();
    eng::RaycastHit hit;
    // The ray starts half a metre above the object's position and is one metre long, so it finds
    // floors down to half a metre below it.
    if (!physics ||
        !physics->Raycast(transform().position() + eng::Vec3(0, 0.5f, 0), eng::Vec3(0, -1, 0), 1.0f, hit))
        return footstepClips;
    const auto* renderer = hit.gameObject ? hit.gameObject->GetComponent<eng::MeshRenderer>() : nullptr;
    if (!renderer || !renderer->material) return footstepClips;
    // The first surface with a matching texture and at least one clip wins; an entry without clips
    // is passed over, so a later one or the default can answer.
    for (const FootstepSurface& s : footstepSurfaces)
        if (!s.clips.empty() && s.texture == renderer->material->texture) return s.clips;
    return footstepClips;
}

void PlayerSoundHandler::Step(Gait gait, bool climbing) {
    const std::vector<eng::ClipRef>& clips = climbing && !stairClips.empty() ? stairClips : FloorClips();
    if (clips.empty() || !m_AudioSource || !m_AudioSource->isActiveAndEnabled()) return;
    // One counter serves all the lists, wrapped by the size of the current one: at 5, a list of
    // three plays clip 2. It advances even when the clip is unset, so the next step moves past the
    // gap.
    const eng::ClipRef& clip = clips[nextClip_++ % clips.size()];
    if (!clip) return;
    const float scale = gait == Gait::Run ? kRunLouder : gait == Gait::Crouch ? kCrouchQuieter : 1.0f;
    // Capped at full volume: the default 0.7 gives 0.98 when running, but 0.8 would give 1.12 and
    // is cut to 1.
    m_AudioSource->PlayOneShot(clip, std::min(1.0f, footstepVolume * scale));
    ++footstepCount_;
}

void PlayerSoundHandler::OnUpdate() {
    const eng::Vec3 now = transform().position();
    const float dt = time().deltaTime;
    auto* cc = gameObject().GetComponent<eng::CharacterController>();
    // Feet sound only on the ground, under the player's own legs: not while hidden or carried by a scene.
    const bool onFeet = cc && cc->isActiveAndEnabled() && cc->isGrounded();
    const eng::Vec3 moved = now - lastPosition_;
    const bool walked = tracking_ && onFeet && dt > 0 && glm::length(moved) < kTeleport;
    // Updated even on frames that do not count as walking, so a jump or a teleport is not added as
    // distance on the next grounded frame.
    lastPosition_ = now;
    tracking_ = true;
    if (!walked) return;

    const float flat = std::sqrt(moved.x * moved.x + moved.z * moved.z);
    // Only horizontal movement counts as walking; this also keeps tiny jitter from adding up to a
    // step.
    if (flat < 1e-4f) {
        // Standing still for a moment: the next walk starts with a step at once, not a stride later.
        if ((stillFor_ += dt) > 0.25f) sinceStep_ = std::max(sinceStep_, stepLength * 0.7f);
        return;
    }
    stillFor_ = 0;
    const Gait gait = CurrentGait(flat / dt);
    const float stride = stepLength * (gait == Gait::Run      ? kRunStride
                                       : gait == Gait::Crouch ? kCrouchStride
                                                              : 1.0f);
    sinceStep_ += flat;
    // The absolute value makes descending count like climbing, and small rises and dips within one
    // stride add up.
    climb_ += std::fabs(moved.y);
    if (sinceStep_ < stride) return;
    Step(gait, climb_ > kClimbPerStep);
    // Keeps the overshoot so the rhythm does not drift: 0.85 m at a 0.8 m stride leaves 0.05 m. A
    // frame that covers several strides still sounds one step.
    sinceStep_ = std::fmod(sinceStep_, stride);
    climb_ = 0;
}

void PlayerSoundHandler::Describe(eng::TypeInfo<PlayerSoundHandler>& t) {
    // The tracking state stays out of the description; of the private members only the step
    // counter is exposed, under a name without the underscore.
    t.Field<&PlayerSoundHandler::m_AudioSource>("m_AudioSource")
        .Field<&PlayerSoundHandler::m_AudioClipList>("m_AudioClipList")
        .Field<&PlayerSoundHandler::footstepClips>("footstepClips")
        .Field<&PlayerSoundHandler::stairClips>("stairClips")
        .Field<&PlayerSoundHandler::footstepSurfaces>("footstepSurfaces")
        .Field<&PlayerSoundHandler::stepLength>("stepLength")
        .Field<&PlayerSoundHandler::footstepVolume>("footstepVolume")
        .Field<&PlayerSoundHandler::footstepCount_>("footstepCount")
        .Op<&PlayerSoundHandler::PlayPlayerSound>("PlayPlayerSound")
        .Op<&PlayerSoundHandler::StopAllSounds>("StopAllSounds");
}
