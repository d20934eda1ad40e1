/*
 * Turns a binary glTF file into an engine Model and caches the result by path. ModelCache::Get
 * resolves the scene path and calls LoadModel, which reads the bytes and hands them to ParseModel.
 * There tinygltf splits the file, and the parts are converted in dependency order: images,
 * materials, meshes, skins, nodes, then clips, so that an index into an earlier list can be
 * checked against its final size. Geometry, bind matrices, node transforms and keys are mirrored
 * in X on the way. Reader does the bounds-checked accessor reads and keeps the reason for a
 * failure, which ParseModel reports with the path in front.
 */
#include "platform/render/Model.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>  // its writer names std::ofstream even without file access
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

// Images come embedded in the .glb and only as PNG, through stb_image, which the build already has; the
// loader never opens a file of its own.
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#define TINYGLTF_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <tiny_gltf.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
#include <stb_image.h>

#include "platform/core/TextFile.h"

namespace eng {

namespace {

// 16 << 20 is 16,777,216 bytes, the limit applied both when reading the file and when parsing
// bytes already in memory.
constexpr long kMaxModelBytes = 16L << 20;
constexpr int kMaxImageSide = 2048;
// 2^22 is 4,194,304 elements, so Read allocates at most 64 MiB for one accessor at four floats
// each. With strides capped at 256, an accepted stride times count stays within 2^30, which fits
// even a 32-bit size_t.
constexpr size_t kMaxElements = size_t{1} << 22;  // far beyond a low-poly model, far below overflow
constexpr size_t kMaxStride = 256;

// tinygltf calls this for each embedded image while ParseModel is loading. Returning false makes
// the whole load fail, and the text added to `err` becomes the reported error; each message ends
// in "; " so that several can follow one another, and ParseModel trims the last one.
bool DecodeImage(tinygltf::Image* image, const int, std::string* err, std::string*, int, int,
                 const unsigned char* bytes, int size, void*) {
    // PNG only, on every platform: the web build's decoder knows no other format.
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    int w = 0, h = 0, n = 0;
    // The size test comes first because memcmp reads eight bytes. stbi_info reads just the header,
    // so an oversized picture is refused before its pixels are allocated; at the limit they take
    // 2048 * 2048 * 4 bytes, or 16 MiB.
    if (size < 8 || std::memcmp(bytes, kPng, 8) != 0 || !stbi_info_from_memory(bytes, size, &w, &h, &n) ||
        w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
        if (err) *err += "an image is not a PNG of at most 2048 pixels a side; ";
        return false;
    }
    // The final 4 asks for RGBA whatever the file holds: a grey PNG sets `n` to 1 but still yields
    // four bytes per pixel. That is why `component` below is a fixed 4 and not `n`.
    unsigned char* px = stbi_load_from_memory(bytes, size, &w, &h, &n, 4);
    if (!px) {
        if (err) *err += std::string("an image does not decode: ") + stbi_failure_reason() + "; ";
        return false;
    }
    image->width = w;
    image->height = h;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    // The pixels are copied because the buffer belongs to stb_image and must go back through
    // stbi_image_free. Widening to size_t before multiplying keeps the byte count out of int
    // arithmetic.
    image->image.assign(px, px + static_cast<size_t>(w) * h * 4);
    stbi_image_free(px);
    return true;
}

// Holds references to the parsed file and to the caller's error string, so both must outlive it.
// ParseModel shares one Reader between meshes, skins and clips, and `error` keeps the latest
// reason.
struct Reader {
    const tinygltf::Model& m;
    std::string& error;

    // Every element of an accessor as up to four floats, integer types normalised where the accessor says
    // so (weights stored as bytes) and taken as they are otherwise (joint indices). False on a bad range.
    bool Read(int index, int wantComponents, std::vector<Vec4>& out) {
        out.clear();
        if (index < 0 || static_cast<size_t>(index) >= m.accessors.size())
            return Fail("an accessor is missing");
        const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
        if (a.sparse.isSparse) return Fail("sparse accessors are not read");
        const int comps = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
        const int csize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
        // The tinygltf helpers return -1 for a type they do not know. More components than wanted
        // is accepted, fewer is not: a four-component accessor serves a request for three, a
        // two-component one fails.
        if (comps <= 0 || csize <= 0 || comps < wantComponents || comps > 16)
            return Fail("accessor " + std::to_string(index) + " has the wrong type");
        // Checked before anything is allocated for it: a file may claim any count.
        if (a.count > kMaxElements)
            return Fail("accessor " + std::to_string(index) + " has too many elements");
        // Filling with zeros also settles the components an accessor lacks: a three-component
        // position leaves w at 0.
        out.resize(a.count, Vec4(0));
        if (a.bufferView < 0) return true;  // all zeros
        if (static_cast<size_t>(a.bufferView) >= m.bufferViews.size())
            return Fail("a buffer view is missing");
        const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
        if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m.buffers.size())
            return Fail("a buffer is missing");
        const std::vector<unsigned char>& data = m.buffers[static_cast<size_t>(v.buffer)].data;
        const size_t elem = static_cast<size_t>(comps) * static_cast<size_t>(csize);
        // A byteStride of 0 means the elements are packed back to back; otherwise it is the
        // distance between starts of interleaved elements.
        const size_t stride = v.byteStride ? v.byteStride : elem;
        const size_t start = v.byteOffset + a.byteOffset;
        if (a.count > 0) {
            // The end of the last element, which need not fill a whole stride. Three float
            // positions (12 bytes) at stride 32 from offset 0 end at 32 * 2 + 12 = 76, not 96. A
            // count of 0 skips this, since count - 1 would wrap round.
            const size_t last = start + stride * (a.count - 1) + elem;
            if (stride < elem || stride > kMaxStride || last > v.byteOffset + v.byteLength ||
                last > data.size() || last < start)
                return Fail("accessor " + std::to_string(index) + " runs past its buffer");
        }
        // Matrix types have more components than a Vec4 can hold, so the rest are left out; whole
        // matrices go through ReadMatrices.
        const int take = std::min(comps, 4);
        for (size_t i = 0; i < a.count; ++i) {
            const unsigned char* p = data.data() + start + i * stride;
            for (int c = 0; c < take; ++c) out[i][c] = Component(p + static_cast<size_t>(c) * csize, a);
        }
        return true;
    }

    // A whole 4x4 matrix per element.
    bool ReadMatrices(int index, std::vector<glm::mat4>& out) {
        out.clear();
        if (index < 0 || static_cast<size_t>(index) >= m.accessors.size())
            return Fail("an accessor is missing");
        const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
        // Unlike Read, this refuses an accessor without a buffer view instead of returning zeros.
        if (a.type != TINYGLTF_TYPE_MAT4 || a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT ||
            a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= m.bufferViews.size())
            return Fail("inverse bind matrices are not float 4x4 matrices");
        const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
        if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m.buffers.size())
            return Fail("a buffer is missing");
        const std::vector<unsigned char>& data = m.buffers[static_cast<size_t>(v.buffer)].data;
        const size_t stride = v.byteStride ? v.byteStride : 64;
        const size_t start = v.byteOffset + a.byteOffset;
        if (a.count > kMaxElements)
            return Fail("accessor " + std::to_string(index) + " has too many elements");
        if (a.count > 0) {
            const size_t last = start + stride * (a.count - 1) + 64;
            if (stride < 64 || stride > kMaxStride || last > v.byteOffset + v.byteLength ||
                last > data.size())
                return Fail("accessor " + std::to_string(index) + " runs past its buffer");
        }
        out.resize(a.count);
        // glTF and glm both store a matrix column by column, so the 64 bytes can be copied as they
        // are. memcpy also copes with data that is not aligned for floats.
        for (size_t i = 0; i < a.count; ++i) std::memcpy(&out[i][0][0], data.data() + start + i * stride, 64);
        return true;
    }

    // Reads one component at `p`, through memcpy for the wider types since `p` may be unaligned.
    // Normalised integers are divided by their largest value: byte 255 becomes 1.0. A signed byte
    // of -128 would give -1.008, hence the clamp to -1. Unsigned ints are converted without
    // normalising, and a type with no case reads as 0.
    static float Component(const unsigned char* p, const tinygltf::Accessor& a) {
        switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                std::memcpy(&f, p, 4);
                return f;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return a.normalized ? *p / 255.0f : *p;
            case TINYGLTF_COMPONENT_TYPE_BYTE: {
                const auto b = static_cast<signed char>(*p);
                return a.normalized ? std::max(b / 127.0f, -1.0f) : b;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t s;
                std::memcpy(&s, p, 2);
                return a.normalized ? s / 65535.0f : s;
            }
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                int16_t s;
                std::memcpy(&s, p, 2);
                return a.normalized ? std::max(s / 32767.0f, -1.0f) : s;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                uint32_t u;
                std::memcpy(&u, p, 4);
                return static_cast<float>(u);
            }
            default:
                return 0;
        }
    }

    // Returns false so that a caller can record the reason and leave in one statement.
    bool Fail(const std::string& why) {
        error = why;
        return false;
    }
};

// glTF is right-handed and the engine left-handed (+X right, +Y up, +Z ahead): mirroring X keeps a model's
// front facing +Z and its right hand on the right.
Vec3 Mirror(Vec3 v) {
    return {-v.x, v.y, v.z};
}
// Mirroring X keeps turns about X and reverses those about Y and Z, so y and z change sign. A
// quarter turn about Y, (w 0.707, y 0.707), becomes (w 0.707, y -0.707). The constructor takes w
// first.
Quat Mirror(Quat q) {
    return {q.w, q.x, -q.y, -q.z};
}
// The mirror is its own inverse, so s * m * s expresses the same transform in mirrored space. The
// inverse of a bind matrix mirrored this way is still the inverse of the mirrored bind matrix,
// which lets skins be converted without inverting anything.
glm::mat4 Mirror(const glm::mat4& m) {
    const glm::mat4 s = glm::scale(glm::mat4(1), Vec3(-1, 1, 1));
    return s * m * s;
}

// The cast to unsigned char is required: tolower is undefined for negative values, which bytes
// above 127 have where char is signed.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Converts one triangle primitive. Positions are required; normals, UVs, joints and weights may be
// absent and then keep the ModelVertex defaults, but when present each must have one entry per
// position. On failure `out` may be half filled and is to be dropped.
bool BuildPrimitive(Reader& rd, const tinygltf::Primitive& src, ModelPrimitive& out) {
    auto attr = [&](const char* name) {
        const auto it = src.attributes.find(name);
        return it == src.attributes.end() ? -1 : it->second;
    };
    std::vector<Vec4> pos, nrm, uv, joints, weights;
    if (attr("POSITION") < 0) return rd.Fail("a mesh has no positions");
    if (!rd.Read(attr("POSITION"), 3, pos)) return false;
    const size_t n = pos.size();
    // An absent attribute counts as success and leaves its vector empty, which the vertex loop
    // tests before indexing.
    auto optional = [&](const char* name, int comps, std::vector<Vec4>& into) {
        if (attr(name) < 0) return true;
        if (!rd.Read(attr(name), comps, into)) return false;
        if (into.size() != n)
            return rd.Fail(std::string("a mesh's ") + name + " count differs from its positions");
        return true;
    };
    if (!optional("NORMAL", 3, nrm) || !optional("TEXCOORD_0", 2, uv) || !optional("JOINTS_0", 4, joints) ||
        !optional("WEIGHTS_0", 4, weights))
        return false;
    out.vertices.resize(n);
    // Starting inverted, at +max and -max, lets the first vertex set both corners. The bounds take
    // the mirrored positions; mirroring a finished box would swap its minimum and maximum X.
    out.boundsMin = Vec3(std::numeric_limits<float>::max());
    out.boundsMax = Vec3(-std::numeric_limits<float>::max());
    for (size_t i = 0; i < n; ++i) {
        ModelVertex& v = out.vertices[i];
        v.position = Mirror(Vec3(pos[i]));
        if (!nrm.empty()) v.normal = Mirror(Vec3(nrm[i]));
        if (!uv.empty()) v.uv = Vec2(uv[i]);
        // Joints and weights are used just as a pair. Weights are rescaled to sum to 1: (0.5,
        // 0.25, 0, 0) becomes about (0.667, 0.333, 0, 0). If the sum is practically zero, the
        // vertex follows its first joint fully, which avoids dividing by zero.
        if (!joints.empty() && !weights.empty()) {
            v.joints = joints[i];
            const float sum = weights[i].x + weights[i].y + weights[i].z + weights[i].w;
            v.weights = sum > 1e-6f ? weights[i] / sum : Vec4(1, 0, 0, 0);
        }
        out.boundsMin = glm::min(out.boundsMin, v.position);
        out.boundsMax = glm::max(out.boundsMax, v.position);
    }
    if (n == 0) out.boundsMin = out.boundsMax = Vec3(0);
    if (src.indices >= 0) {
        std::vector<Vec4> idx;
        if (!rd.Read(src.indices, 1, idx)) return false;
        out.indices.reserve(idx.size());
        for (const Vec4& i : idx) {
            // Indices arrive as floats, which hold whole numbers exactly up to 2^24. With n at
            // most 2^22, a valid index is never rounded, and a huge one still compares as too
            // large. The negated test also catches NaN.
            if (!(i.x >= 0) || i.x >= static_cast<float>(n)) return rd.Fail("a mesh's index is out of range");
            out.indices.push_back(static_cast<uint32_t>(i.x));
        }
    } else {
        // Without an index list the vertices are taken in file order, three to a triangle.
        for (size_t i = 0; i < n; ++i) out.indices.push_back(static_cast<uint32_t>(i));
    }
    // Drops an incomplete last triangle: 7 indices become 7 / 3 * 3 = 6.
    out.indices.resize(out.indices.size() / 3 * 3);
    // The mirror turns the winding round.
    for (size_t i = 0; i + 2 < out.indices.size(); i += 3) std::swap(out.indices[i + 1], out.indices[i + 2]);
    out.material = src.material;
    return true;
}

// Converts one animation. A channel whose target node is missing or whose path is not handled is
// skipped, while a bad sampler or bad key data fails the clip, and with it the model.
bool BuildClip(Reader& rd, const tinygltf::Model& m, const tinygltf::Animation& src, ModelClip& out) {
    out.name = src.name;
    for (const tinygltf::AnimationChannel& ch : src.channels) {
        ModelChannel c;
        if (ch.target_node < 0 || static_cast<size_t>(ch.target_node) >= m.nodes.size()) continue;
        if (ch.target_path == "translation")
            c.path = ChannelPath::Translation;
        else if (ch.target_path == "rotation")
            c.path = ChannelPath::Rotation;
        else if (ch.target_path == "scale")
            c.path = ChannelPath::Scale;
        else
            continue;  // morph weights are not played
        if (ch.sampler < 0 || static_cast<size_t>(ch.sampler) >= src.samplers.size())
            return rd.Fail("clip '" + src.name + "' has a channel without a sampler");
        const tinygltf::AnimationSampler& s = src.samplers[static_cast<size_t>(ch.sampler)];
        c.node = ch.target_node;
        c.step = s.interpolation == "STEP";
        std::vector<Vec4> times, values;
        if (!rd.Read(s.input, 1, times) ||
            !rd.Read(s.output, c.path == ChannelPath::Rotation ? 4 : 3, values))
            return false;
        const bool cubic = s.interpolation == "CUBICSPLINE";
        // A cubic spline stores three values per key: in-tangent, value, out-tangent. Two keys
        // thus need 6 values, and the key at k = 1 takes the one at 3 * 1 + 1 = 4. The tangents
        // are dropped, and `step` stays false for such a channel.
        if (values.size() != times.size() * (cubic ? 3 : 1))
            return rd.Fail("clip '" + src.name + "' has keys and values that do not pair up");
        for (size_t k = 0; k < times.size(); ++k) {
            // Times must not be negative, NaN or decreasing; equal neighbours are allowed. For k >
            // 0 `c.times` already holds the previous key, so back() is valid.
            if (!(times[k].x >= 0) || (k > 0 && times[k].x < c.times.back()))
                return rd.Fail("clip '" + src.name + "' has key times out of order");
            c.times.push_back(times[k].x);
            Vec4 v = values[cubic ? 3 * k + 1 : k];
            if (c.path == ChannelPath::Rotation) {
                // glTF keeps x, y, z, w, while the Quat constructor wants w first; the result goes
                // back into the Vec4 in x, y, z, w order. Scale keys need no change, as a scale
                // along the axes is the same after mirroring.
                const Quat q = Mirror(Quat(v.w, v.x, v.y, v.z));
                v = Vec4(q.x, q.y, q.z, q.w);
            } else if (c.path == ChannelPath::Translation) {
                v.x = -v.x;
            }
            c.values.push_back(v);
        }
        if (c.times.empty()) continue;
        // The clip lasts as long as its latest key in any kept channel; this must run before `c`
        // is moved from.
        out.length = std::max(out.length, c.times.back());
        out.channels.push_back(std::move(c));
    }
    return true;
}

}  // namespace

// Compares without regard to case and returns the first match in file order, or null. The pointer
// refers into this model's clip list, so it must not outlive the model.
const ModelClip* Model::FindClip(const std::string& name) const {
    const std::string want = Lower(name);
    for (const ModelClip& c : clips)
        if (Lower(c.name) == want) return &c;
    return nullptr;
}

// Counts each mesh once, however many nodes place it.
size_t Model::TriangleCount() const {
    size_t n = 0;
    for (const auto& mesh : meshes)
        for (const ModelPrimitive& p : mesh) n += p.indices.size() / 3;
    return n;
}

// Returns null with `error` set on the first problem, never a partial model; on success `error` is
// left untouched.
std::shared_ptr<const Model> ParseModel(const std::string& path, const std::vector<unsigned char>& bytes,
                                        std::string& error) {
    auto fail = [&](const std::string& why) {
        error = path + ": " + why;
        return nullptr;
    };
    if (bytes.size() > static_cast<size_t>(kMaxModelBytes)) return fail("larger than 16 MB");
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(&DecodeImage, nullptr);
    tinygltf::Model src;
    std::string err, warn;
    if (!loader.LoadBinaryFromMemory(&src, &err, &warn, bytes.data(), static_cast<unsigned>(bytes.size()))) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ' || err.back() == ';')) err.pop_back();
        return fail(err.empty() ? "not a glTF binary" : err);
    }
    auto model = std::make_shared<Model>();
    model->path = path;
    std::string why;
    // `rd` writes into `why`, so the messages below that append `why` must follow directly after
    // the call that failed.
    Reader rd{src, why};

    for (const tinygltf::Image& img : src.images) {
        Pixels px;
        if (img.component == 4 && img.bits == 8 && img.width > 0 && img.height > 0 &&
            img.image.size() == static_cast<size_t>(img.width) * img.height * 4) {
            px.width = img.width;
            px.height = img.height;
            px.rgba = img.image;
        }
        // An image in another layout is still pushed, empty, to keep image numbers equal to the
        // file's. Materials check for a width above 0 before pointing at one.
        model->images.push_back(std::move(px));
    }
    for (const tinygltf::Material& mat : src.materials) {
        ModelMaterial out;
        out.name = mat.name;
        const auto& pbr = mat.pbrMetallicRoughness;
        for (int i = 0; i < 4 && static_cast<size_t>(i) < pbr.baseColorFactor.size(); ++i)
            out.baseColor[i] = static_cast<float>(pbr.baseColorFactor[static_cast<size_t>(i)]);
        for (int i = 0; i < 3 && static_cast<size_t>(i) < mat.emissiveFactor.size(); ++i)
            out.emissive[i] = static_cast<float>(mat.emissiveFactor[static_cast<size_t>(i)]);
        out.doubleSided = mat.doubleSided;
        const int tex = pbr.baseColorTexture.index;
        if (tex >= 0 && static_cast<size_t>(tex) < src.textures.size()) {
            const int image = src.textures[static_cast<size_t>(tex)].source;
            if (image >= 0 && static_cast<size_t>(image) < model->images.size() &&
                model->images[static_cast<size_t>(image)].width > 0)
                out.image = image;
        }
        model->materials.push_back(std::move(out));
    }
    for (const tinygltf::Mesh& mesh : src.meshes) {
        std::vector<ModelPrimitive> prims;
        for (const tinygltf::Primitive& p : mesh.primitives) {
            if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1)
                continue;  // lines and points are not drawn
            ModelPrimitive out;
            if (!BuildPrimitive(rd, p, out)) return fail("mesh '" + mesh.name + "': " + why);
            // A material number past the list becomes -1, the same value that stands for no
            // material.
            if (out.material >= static_cast<int>(model->materials.size())) out.material = -1;
            prims.push_back(std::move(out));
        }
        // Pushed even when its primitives were all skipped, since nodes refer to meshes by
        // position.
        model->meshes.push_back(std::move(prims));
    }
    for (const tinygltf::Skin& skin : src.skins) {
        ModelSkin out;
        for (int j : skin.joints) {
            if (j < 0 || static_cast<size_t>(j) >= src.nodes.size())
                return fail("a skin names a missing joint");
            out.joints.push_back(j);
        }
        if (skin.inverseBindMatrices >= 0) {
            if (!rd.ReadMatrices(skin.inverseBindMatrices, out.inverseBind)) return fail(why);
            if (out.inverseBind.size() < out.joints.size())
                return fail("a skin has too few inverse bind matrices");
            // Surplus matrices are cut off so that joints and matrices pair up one to one.
            out.inverseBind.resize(out.joints.size());
            for (glm::mat4& ib : out.inverseBind) ib = Mirror(ib);
        } else {
            out.inverseBind.assign(out.joints.size(), glm::mat4(1));
        }
        if (out.joints.size() > static_cast<size_t>(kMaxModelJoints))
            return fail("a skin has " + std::to_string(out.joints.size()) + " joints, more than " +
                        std::to_string(kMaxModelJoints));
        model->skins.push_back(std::move(out));
    }
    // Sized once before the loop: a parent writes `parent` into children whose own turn may come
    // later, and growing the vector would invalidate `out`.
    model->nodes.resize(src.nodes.size());
    for (size_t i = 0; i < src.nodes.size(); ++i) {
        const tinygltf::Node& n = src.nodes[i];
        ModelNode& out = model->nodes[i];
        out.name = n.name;
        if (n.matrix.size() == 16) {
            glm::mat4 m;
            for (int k = 0; k < 16; ++k)
                m[k / 4][k % 4] = static_cast<float>(n.matrix[static_cast<size_t>(k)]);
            // Splits the matrix by columns: the fourth is the translation, the lengths of the
            // first three are the scale, and those columns divided by their lengths give the
            // rotation. A first column of (0, 0, -2) gives scale 2 and axis (0, 0, -1). The 1e-8
            // floor prevents division by zero for a flattened axis.
            out.translation = Vec3(m[3]);
            out.scale = {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
            const glm::mat3 r{Vec3(m[0]) / std::max(out.scale.x, 1e-8f),
                              Vec3(m[1]) / std::max(out.scale.y, 1e-8f),
                              Vec3(m[2]) / std::max(out.scale.z, 1e-8f)};
            out.rotation = glm::normalize(glm::quat_cast(r));
        } else {
            if (n.translation.size() == 3)
                out.translation = Vec3(n.translation[0], n.translation[1], n.translation[2]);
            if (n.rotation.size() == 4)
                out.rotation = glm::normalize(
                    Quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                         static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
            if (n.scale.size() == 3) out.scale = Vec3(n.scale[0], n.scale[1], n.scale[2]);
        }
        out.translation = Mirror(out.translation);
        out.rotation = Mirror(out.rotation);
        out.mesh = n.mesh >= 0 && static_cast<size_t>(n.mesh) < model->meshes.size() ? n.mesh : -1;
        out.skin = n.skin >= 0 && static_cast<size_t>(n.skin) < model->skins.size() ? n.skin : -1;
        for (int c : n.children) {
            if (c < 0 || static_cast<size_t>(c) >= src.nodes.size() || static_cast<size_t>(c) == i)
                return fail("a node has a missing child");
            // With at most one parent per node, a child listed twice is refused too.
            if (model->nodes[static_cast<size_t>(c)].parent >= 0) return fail("a node has two parents");
            model->nodes[static_cast<size_t>(c)].parent = static_cast<int>(i);
            out.children.push_back(c);
        }
    }
    // The default scene's roots, else every node without a parent.
    const int scene = src.defaultScene >= 0 ? src.defaultScene : (src.scenes.empty() ? -1 : 0);
    // A listed root that has a parent is left out, as it is reached through that parent if at all.
    // Nodes outside the chosen scene stay in `nodes`, keeping their numbers, but do not enter
    // `order`.
    if (scene >= 0 && static_cast<size_t>(scene) < src.scenes.size()) {
        for (int r : src.scenes[static_cast<size_t>(scene)].nodes)
            if (r >= 0 && static_cast<size_t>(r) < model->nodes.size() &&
                model->nodes[static_cast<size_t>(r)].parent < 0)
                model->roots.push_back(r);
    } else {
        for (size_t i = 0; i < model->nodes.size(); ++i)
            if (model->nodes[i].parent < 0) model->roots.push_back(static_cast<int>(i));
    }
    // A depth-first walk that puts parents before their children in `order`. Pushing in reverse
    // makes the pops follow file order: roots 0 and 3, with 1 and 2 under 0, give 0, 1, 2, 3.
    std::vector<int> stack(model->roots.rbegin(), model->roots.rend());
    std::vector<char> seen(model->nodes.size(), 0);
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        if (seen[static_cast<size_t>(n)]) return fail("the node tree has a cycle");
        seen[static_cast<size_t>(n)] = 1;
        model->order.push_back(n);
        const auto& ch = model->nodes[static_cast<size_t>(n)].children;
        stack.insert(stack.end(), ch.rbegin(), ch.rend());
    }
    // A skinned mesh's joint indices must name its skin's joints, or the shader would read past them.
    for (const ModelNode& n : model->nodes) {
        // Checked per node and not per mesh, because two nodes may pair one mesh with skins of
        // different sizes. With 20 joints, index 19 passes and 20 fails; slots with zero weight
        // may hold any number.
        if (n.mesh < 0 || n.skin < 0) continue;
        const float count = static_cast<float>(model->skins[static_cast<size_t>(n.skin)].joints.size());
        for (const ModelPrimitive& p : model->meshes[static_cast<size_t>(n.mesh)])
            for (const ModelVertex& v : p.vertices)
                for (int k = 0; k < 4; ++k)
                    if (v.weights[k] > 0 && !(v.joints[k] >= 0 && v.joints[k] < count))
                        return fail("mesh of node '" + n.name + "' names a joint its skin does not have");
    }
    for (const tinygltf::Animation& a : src.animations) {
        ModelClip clip;
        if (!BuildClip(rd, src, a, clip)) return fail(why);
        model->clips.push_back(std::move(clip));
    }
    return model;
}

// ReadTextFile reports success by an empty string; the text it fills is used here as a plain byte
// container.
std::shared_ptr<const Model> LoadModel(const std::string& path, std::string& error) {
    std::string text;
    if (std::string why = ReadTextFile(path, kMaxModelBytes, text); !why.empty()) {
        error = why;
        return nullptr;
    }
    const std::vector<unsigned char> bytes(text.begin(), text.end());
    return ParseModel(path, bytes, error);
}

// With an assets directory of "/data", both "assets/door.glb" and "door.glb" become
// "/data/door.glb" and so share one cache entry. Absolute paths pass through unchanged.
std::string ModelCache::Resolve(const std::string& scenePath) const {
    if (scenePath.empty() || scenePath.front() == '/' || assetsDir_.empty()) return scenePath;
    const std::string prefix = "assets/";
    if (scenePath.compare(0, prefix.size(), prefix) == 0)
        return assetsDir_ + "/" + scenePath.substr(prefix.size());
    return assetsDir_ + "/" + scenePath;
}

std::shared_ptr<const Model> ModelCache::Get(const std::string& scenePath, std::string& error) {
    const std::string path = Resolve(scenePath);
    // Held during the load as well, so two threads asking for the same model load it once, and
    // requests for other models wait meanwhile.
    std::lock_guard lock(mutex_);
    auto it = loaded_.find(path);
    if (it == loaded_.end()) {
        std::string err;
        auto model = LoadModel(path, err);
        // Failures are stored too: a null model with its message is returned on later calls
        // without touching the file again.
        it = loaded_.emplace(path, std::make_pair(std::move(model), std::move(err))).first;
    }
    // Overwrites the caller's string on each call, which clears an old message when the model
    // loaded well.
    error = it->second.second;
    return it->second.first;
}

}  // namespace eng
