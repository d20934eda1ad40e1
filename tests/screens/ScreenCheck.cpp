// Checks a screenshot of the game against a list of rules and says what it measured.
//
//   screen-check SHOT.png RULE... where each RULE is one of (regions X Y W H are fractions of the picture):
//     not-black                        the picture shows something: a visible mean and some of it clearly lit
//     detail X Y W H MIN               the brightness varies by at least MIN (std. deviation, 0-255) there:
//                                      something is drawn, not an empty wall
//     bright X Y W H                   at least 0.5% of the region is bright (a pale icon or text is there)
//     dark X Y W H MAX                 the mean brightness there is at most MAX
//     flat X Y W H MAX                 the brightness varies by at most MAX there: nothing is drawn over it
//     lit X Y W H MIN                  the mean brightness there is at least MIN: a scene a player can read
//     darker-than OTHER.png X Y W H    the region is clearly darker than the same region of OTHER
//     brighter-than OTHER.png X Y W H  the region is clearly brighter than the same region of OTHER
//     finer-than OTHER.png X Y W H     the region is drawn clearly finer (more change from pixel to pixel)
// Exit code 0 when every rule holds, 1 when one fails, 2 for bad arguments or an unreadable picture.
#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<float> luma;  // 0-255, rows from the top
};

bool Load(const std::string& path, Picture& out) {
    int n = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> px(stbi_load(path.c_str(), &out.w, &out.h, &n, 3),
                                                       stbi_image_free);
    if (!px) return false;
    out.luma.resize(static_cast<size_t>(out.w) * out.h);
    const unsigned char* p = px.get();
    for (size_t i = 0; i < out.luma.size(); ++i)
        out.luma[i] = 0.299f * p[i * 3] + 0.587f * p[i * 3 + 1] + 0.114f * p[i * 3 + 2];
    return true;
}

struct Region {
    double x = 0, y = 0, w = 1, h = 1;
};

struct Stats {
    double mean = 0, deviation = 0, brightShare = 0, visibleShare = 0;
};

Stats Measure(const Picture& p, const Region& r) {
    const int x0 = std::max(0, static_cast<int>(r.x * p.w)), y0 = std::max(0, static_cast<int>(r.y * p.h));
    const int x1 = std::min(p.w, static_cast<int>(std::ceil((r.x + r.w) * p.w)));
    const int y1 = std::min(p.h, static_cast<int>(std::ceil((r.y + r.h) * p.h)));
    Stats s;
    double sum = 0, sq = 0, bright = 0, visible = 0, n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const double v = p.luma[static_cast<size_t>(y) * p.w + x];
            sum += v;
            sq += v * v;
            bright += v >= 150;
            visible += v >= 32;
            ++n;
        }
    if (n == 0) return s;
    s.mean = sum / n;
    s.deviation = std::sqrt(std::max(0.0, sq / n - s.mean * s.mean));
    s.brightShare = bright / n;
    s.visibleShare = visible / n;
    return s;
}

// How much the brightness changes from a pixel to the next, on average: a picture drawn coarser and
// scaled up changes only at the edges of its big pixels.
double Fineness(const Picture& p, const Region& r) {
    const int x0 = std::max(0, static_cast<int>(r.x * p.w)), y0 = std::max(0, static_cast<int>(r.y * p.h));
    const int x1 = std::min(p.w - 1, static_cast<int>(std::ceil((r.x + r.w) * p.w)));
    const int y1 = std::min(p.h - 1, static_cast<int>(std::ceil((r.y + r.h) * p.h)));
    double sum = 0, n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const size_t i = static_cast<size_t>(y) * p.w + x;
            sum += std::fabs(p.luma[i + 1] - p.luma[i]) + std::fabs(p.luma[i + p.w] - p.luma[i]);
            ++n;
        }
    return n > 0 ? sum / n : 0;
}

class Args {
public:
    Args(int argc, char** argv) : argc_(argc), argv_(argv) {}
    bool Word(std::string& out) {
        if (i_ >= argc_) return false;
        out = argv_[i_++];
        return true;
    }
    bool Number(double& out) {
        std::string s;
        if (!Word(s)) return false;
        char* end = nullptr;
        out = std::strtod(s.c_str(), &end);
        return end && *end == 0 && std::isfinite(out);
    }
    bool Area(Region& r) { return Number(r.x) && Number(r.y) && Number(r.w) && Number(r.h); }

private:
    int argc_;
    char** argv_;
    int i_ = 2;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: screen-check SHOT.png RULE...\n");
        return 2;
    }
    std::map<std::string, Picture> pictures;
    auto picture = [&](const std::string& path) -> const Picture* {
        auto it = pictures.find(path);
        if (it != pictures.end()) return &it->second;
        Picture p;
        if (!Load(path, p)) {
            std::fprintf(stderr, "%s: cannot read the picture\n", path.c_str());
            return nullptr;
        }
        return &(pictures[path] = std::move(p));
    };
    const std::string shotPath = argv[1];
    const Picture* shot = picture(shotPath);
    if (!shot) return 2;
    Args a(argc, argv);
    int failed = 0;
    auto report = [&](bool ok, const std::string& rule, const std::string& measured) {
        std::printf("%s %s: %s (%s)\n", ok ? "ok  " : "FAIL", shotPath.c_str(), rule.c_str(),
                    measured.c_str());
        failed += !ok;
    };
    char buf[160];
    std::string rule;
    while (a.Word(rule)) {
        Region r;
        double limit = 0;
        std::string other;
        if (rule == "not-black") {
            const Stats s = Measure(*shot, {});
            std::snprintf(buf, sizeof buf, "mean %.1f, %.1f%% visible", s.mean, s.visibleShare * 100);
            report(s.mean >= 3 && s.visibleShare >= 0.005, rule, buf);
        } else if (rule == "detail" && a.Area(r) && a.Number(limit)) {
            const Stats s = Measure(*shot, r);
            std::snprintf(buf, sizeof buf, "deviation %.1f, wanted %.1f", s.deviation, limit);
            report(s.deviation >= limit, rule, buf);
        } else if (rule == "bright" && a.Area(r)) {
            const Stats s = Measure(*shot, r);
            std::snprintf(buf, sizeof buf, "%.2f%% bright", s.brightShare * 100);
            report(s.brightShare >= 0.005, rule, buf);
        } else if (rule == "dark" && a.Area(r) && a.Number(limit)) {
            const Stats s = Measure(*shot, r);
            std::snprintf(buf, sizeof buf, "mean %.1f, at most %.1f", s.mean, limit);
            report(s.mean <= limit, rule, buf);
        } else if (rule == "flat" && a.Area(r) && a.Number(limit)) {
            const Stats s = Measure(*shot, r);
            std::snprintf(buf, sizeof buf, "deviation %.1f, at most %.1f", s.deviation, limit);
            report(s.deviation <= limit, rule, buf);
        } else if (rule == "lit" && a.Area(r) && a.Number(limit)) {
            const Stats s = Measure(*shot, r);
            std::snprintf(buf, sizeof buf, "mean %.1f, at least %.1f", s.mean, limit);
            report(s.mean >= limit, rule, buf);
        } else if ((rule == "darker-than" || rule == "brighter-than") && a.Word(other) && a.Area(r)) {
            const Picture* o = picture(other);
            if (!o) return 2;
            const double here = Measure(*shot, r).mean, there = Measure(*o, r).mean;
            // "Clearly": a fifth apart and more than a couple of levels, so noise and dithering never pass.
            const bool ok = rule == "darker-than" ? here < there * 0.8 - 2 : here > there * 1.2 + 2;
            std::snprintf(buf, sizeof buf, "mean %.1f here, %.1f in %s", here, there, other.c_str());
            report(ok, rule, buf);
        } else if (rule == "finer-than" && a.Word(other) && a.Area(r)) {
            const Picture* o = picture(other);
            if (!o) return 2;
            const double here = Fineness(*shot, r), there = Fineness(*o, r);
            std::snprintf(buf, sizeof buf, "fineness %.2f here, %.2f in %s", here, there, other.c_str());
            report(here > there * 1.2, rule, buf);
        } else {
            std::fprintf(stderr, "bad or incomplete rule '%s'\n", rule.c_str());
            return 2;
        }
    }
    return failed ? 1 : 0;
}
