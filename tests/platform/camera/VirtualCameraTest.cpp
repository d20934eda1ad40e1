#include "platform/camera/VirtualCamera.h"

#include <gtest/gtest.h>

#include "platform/engine/Registry.h"
#include "support/TestSupport.h"

// Records the stages it sees and adds a fixed correction at one of them.
class StageRecorder final : public eng::CameraExtension {
public:
    eng::CameraStage correctAt = eng::CameraStage::Body;
    eng::Vec3 offset{0.0f};
    float yaw = 0;
    std::vector<eng::CameraStage> stages;
    std::vector<float> deltas;
    eng::VirtualCamera* seen = nullptr;

    void PostPipelineStage(eng::VirtualCamera& vcam, eng::CameraStage stage, eng::CameraState& state,
                           float deltaTime) override {
        seen = &vcam;
        stages.push_back(stage);
        deltas.push_back(deltaTime);
        if (stage == correctAt) {
            state.positionCorrection += offset;
            state.orientationCorrection = state.orientationCorrection * eng::EulerToQuat({0, yaw, 0});
        }
    }
    static void Describe(eng::TypeInfo<StageRecorder>& t) {
        t.Base<eng::CameraExtension>()
            .Field<&StageRecorder::correctAt>("correctAt")
            .Field<&StageRecorder::offset>("offset")
            .Field<&StageRecorder::yaw>("yaw");
    }
};
namespace eng {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A player rig whose head camera carries a virtual camera with a recorder, a target to look at, and a
// second, stronger virtual camera that drives the same output when enabled.
const char* kRig = R"({"name": "vcam", "objects": [
  {"name": "Target", "position": [0, 1, 10]},
  {"name": "Player", "position": [5, 0, 0], "children": [
    {"name": "Head", "position": [0, 1.6, 0], "components": [
      {"type": "VirtualCamera", "priority": 10},
      {"type": "StageRecorder", "offset": [0, 0.5, 0]}]}]},
  {"name": "Chase", "components": [
    {"type": "VirtualCamera", "follow": "Player", "followOffset": [0, 2, -3], "lookAt": "Target",
     "outputCamera": "Main"},
    {"type": "StageRecorder", "correctAt": "Aim", "offset": [1, 0, 0]}]},
  {"name": "Close", "active": false, "components": [
    {"type": "VirtualCamera", "priority": 20, "follow": "Target", "followOffset": [0, 0, -1],
     "outputCamera": "Main"}]},
  {"name": "Main", "components": [{"type": "Camera"}]}
]})";

struct VirtualCameraTest : ::testing::Test {
    test::Harness h;
    void SetUp() override {
        eng::Registry::Get().AddComponent<StageRecorder>("StageRecorder");
        ASSERT_EQ(h.Load(kRig), "");
    }
};

TEST_F(VirtualCameraTest, ExtensionsSeeEveryStageInOrderWithTheFrameTime) {
    h.engine->time.timeScale = 0.5f;
    h.Frames(2);
    auto* rec = h.Get<StageRecorder>("Head");
    using S = CameraStage;
    EXPECT_EQ(rec->stages, (std::vector<S>{S::Body, S::Aim, S::Noise, S::Finalize, S::Body, S::Aim, S::Noise,
                                           S::Finalize}));
    EXPECT_EQ(rec->seen, h.Get<VirtualCamera>("Head"));
    for (float d : rec->deltas) EXPECT_FLOAT_EQ(d, 0.5f / 60);

    // A disabled extension is left out.
    rec->SetEnabled(false);
    h.Frames(1);
    EXPECT_EQ(rec->stages.size(), 8u);
}

TEST_F(VirtualCameraTest, CorrectionsApplyEachFrameWithoutAccumulating) {
    h.Frames(30);
    GameObject* head = h.Find("Head");
    // Own transform: the head sits at its authored place plus this frame's correction only.
    ExpectNear(head->transform.position(), {5, 2.1f, 0});
    ExpectNear(head->transform.localPosition(), {0, 2.1f, 0});

    // The parent walking carries the base along; still one correction on top.
    h.Find("Player")->transform.SetPosition({-2, 0, 4});
    h.Frames(3);
    ExpectNear(head->transform.position(), {-2, 2.1f, 4});

    // Another writer moving the camera sets a new base.
    head->transform.SetLocalPosition({0, 1, 0});
    h.Frames(3);
    ExpectNear(head->transform.localPosition(), {0, 1.5f, 0});
}

TEST_F(VirtualCameraTest, FollowAndAimDriveTheOutputCamera) {
    h.Frames(2);
    GameObject* main = h.Find("Main");
    // Follow: player (5,0,0) + offset (0,2,-3), plus the recorder's +x correction added after Aim.
    ExpectNear(main->transform.position(), {6, 2, -3});
    // Aim looked from the body position (5,2,-3) at the target (0,1,10).
    const Vec3 dir = glm::normalize(Vec3(0, 1, 10) - Vec3(5, 2, -3));
    ExpectNear(main->transform.forward(), dir);
    EXPECT_TRUE(h.Get<VirtualCamera>("Chase")->isLive());
    // The chase camera's own object is not moved.
    ExpectNear(h.Find("Chase")->transform.position(), {0, 0, 0});
}

TEST_F(VirtualCameraTest, OrientationCorrectionTurnsTheResult) {
    auto* rec = h.Get<StageRecorder>("Head");
    rec->correctAt = CameraStage::Finalize;
    rec->offset = Vec3(0.0f);
    rec->yaw = 90;
    h.Frames(3);  // an accumulating correction would have turned 270 degrees
    ExpectNear(h.Find("Head")->transform.forward(), {1, 0, 0});
}

TEST_F(VirtualCameraTest, HighestPriorityLiveCameraDrivesTheSharedOutput) {
    h.Frames(1);
    auto* chase = h.Get<VirtualCamera>("Chase");
    auto* close = h.Get<VirtualCamera>("Close");
    h.Find("Close")->SetActive(true);
    h.Frames(1);
    EXPECT_TRUE(close->isLive());
    EXPECT_FALSE(chase->isLive());
    ExpectNear(h.Find("Main")->transform.position(), {0, 1, 9});
    // The losing camera still runs its pipeline for its extensions.
    const size_t seen = h.Get<StageRecorder>("Chase")->stages.size();
    h.Frames(1);
    EXPECT_EQ(h.Get<StageRecorder>("Chase")->stages.size(), seen + 4);

    // Equal priority: the camera enabled last wins. Losing the stronger one hands over.
    chase->priority = 20;
    h.Find("Close")->SetActive(false);
    h.Find("Close")->SetActive(true);
    h.Frames(1);
    EXPECT_TRUE(close->isLive());
    h.Find("Close")->SetActive(false);
    h.Frames(1);
    EXPECT_TRUE(chase->isLive());
    EXPECT_FALSE(close->isLive());
    ExpectNear(h.Find("Main")->transform.position(), {6, 2, -3});
}

TEST_F(VirtualCameraTest, NoiseStaysWithinItsAmplitude) {
    auto* head = h.Get<VirtualCamera>("Head");
    h.Get<StageRecorder>("Head")->SetEnabled(false);
    head->noisePositionAmplitude = {0.2f, 0.1f, 0};
    float spreadX = 0;
    for (int i = 0; i < 120; ++i) {
        h.Frames(1);
        const Vec3 off = h.Find("Head")->transform.localPosition() - Vec3(0, 1.6f, 0);
        EXPECT_LE(std::abs(off.x), 0.2f + 1e-5f);
        EXPECT_LE(std::abs(off.y), 0.1f + 1e-5f);
        EXPECT_NEAR(off.z, 0, 1e-5f);
        spreadX = std::max(spreadX, std::abs(off.x));
    }
    EXPECT_GT(spreadX, 0.1f);
}

}  // namespace
}  // namespace eng
