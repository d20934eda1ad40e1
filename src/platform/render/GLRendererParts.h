// The GL renderer's own types and helpers, shared by its files (GLRenderer*.cpp); nothing else includes it.
#pragma once
#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <string>

#include "platform/render/Culling.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RetroMath.h"
#include "platform/render/TextureGen.h"

namespace eng {

struct GLRenderer::GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    bool worldUV = false;
    bool twoSided = false;
};

struct GLRenderer::Program {
    GLuint id = 0;
    std::map<std::string, GLint> locations;
    GLint operator[](const std::string& name) {
        auto it = locations.find(name);
        if (it != locations.end()) return it->second;
        return locations[name] = glGetUniformLocation(id, name.c_str());
    }
    ~Program() {
        if (id) glDeleteProgram(id);
    }
};

struct GLRenderer::Draw {
    const GpuMesh* mesh;
    glm::mat4 model;
    Bounds bounds;
    Vec3 uvScale;
    Vec4 color;
    Vec3 emissive;
    GLuint texture;
    float tiling;
    bool unlit;
    int joints = -1;           // this frame's joint list of a skinned part; -1: not skinned
    glm::mat4 lightBox{0.0f};  // the unit cube through it holds the part, for its lights; zero: `model`
};

struct GLRenderer::GpuModel {
    struct Part {
        GpuMesh mesh;
        int material = -1;
        Vec3 boundsMin{0}, boundsMax{0};
    };
    std::vector<std::vector<Part>> meshes;
    std::vector<GLuint> textures;  // one per image; 0 where it did not decode
    std::shared_ptr<const Model> model;
};

struct GLRenderer::LightData {
    Vec4 position;   // xyz, range
    Vec4 direction;  // xyz, cos of the half cone or -2
    Vec3 color;
    float rank;
};

namespace glr {

inline GLuint Upload(const Pixels& px, bool nearest, bool mipmaps) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, px.width, px.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 px.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    }
    const GLint wrap = mipmaps ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return t;
}

inline Vec3 ColumnLengths(const glm::mat4& m) {
    return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

inline bool IsPrimitive(const std::string& s) {
    return s == "box" || s == "plane" || s == "cylinder" || s == "sphere";
}

// Which object asked for a missing asset, so the scene that names it can be found.
inline std::string Asker(const MeshRenderer& r) {
    return "'" + r.gameObject().Path() + "' in scene '" + r.gameObject().scene().name() + "'" +
           (IsPrimitive(r.shape) || r.shape == "figure" ? "" : " (shape '" + r.shape + "')");
}

// The UI atlas: the font's 1024 rows, then rows of icon slots (an icon and its border).
constexpr int kUIAtlasWidth = 1024, kFontRows = 1024, kIcon = 64, kSlot = kIcon + 2,
              kSlotsPerRow = kUIAtlasWidth / kSlot, kSlotRows = 3,
              kUIAtlasHeight = kFontRows + kSlotRows * kSlot;

}  // namespace glr

}  // namespace eng
