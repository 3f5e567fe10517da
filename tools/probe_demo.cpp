#include "tools/probe_demo.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "fennick/fennick.h"
#include "blend/blend_slots.h"
#include "convert/convert_slots.h"
#include "filter/filter_slots.h"
#include "path/path_slots.h"
#include "resample/resample_slots.h"
#include "select/select_slots.h"

#ifdef FENNICK_PROBE_DEMO
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace fennick::tools {

#ifndef FENNICK_PROBE_DEMO

bool DemoAvailable() { return false; }

int RunDemo(host::SubstituteHost&, const std::string&) {
  std::fprintf(stderr, "fennick-probe: this build has no picture codecs (OpenCV imgcodecs); --demo is not available\n");
  return 1;
}

#else

namespace {

namespace fs = std::filesystem;

// Where Debian's opencv-doc package puts OpenCV's sample pictures.
constexpr const char* kPhotoDirectories[] = {"/usr/share/doc/opencv-doc/examples/data",
                                             "/usr/share/opencv4/samples/data"};
constexpr int kSide = 512;  // photographs are brought to kSide x kSide before the demo


// The median time of five runs of `call`, each after `prepare` (untimed).
double MedianMicroseconds(const std::function<void()>& prepare, const std::function<void()>& call) {
  std::array<double, 5> times{};
  for (double& t : times) {
    prepare();
    const auto start = std::chrono::steady_clock::now();
    call();
    t = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  }
  std::sort(times.begin(), times.end());
  return times[2];
}

struct Photo {
  std::string name;  // file name without directory
  cv::Mat pixels;    // 8-bit BGR, kSide x kSide
};

// A picture made here when no photograph is installed: colour ramps with rings.
cv::Mat GeneratedPicture(int variant) {
  cv::Mat picture(kSide, kSide, CV_8UC3);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const double r = std::hypot(x - kSide / 2.0, y - kSide / 2.0);
      picture.at<cv::Vec3b>(y, x) = cv::Vec3b(uint8_t((x + 97 * variant) & 255), uint8_t((y * 3 / 2) & 255),
                                              uint8_t(128 + 127 * std::sin(r / (9.0 + 4 * variant))));
    }
  return picture;
}

std::vector<Photo> LoadPhotos(std::string& origin) {
  const char* names[] = {"baboon.jpg", "fruits.jpg", "building.jpg"};
  std::vector<Photo> photos;
  for (const char* directory : kPhotoDirectories) {
    for (const char* name : names) {
      cv::Mat image = cv::imread(std::string(directory) + "/" + name, cv::IMREAD_COLOR);
      if (image.empty()) continue;
      cv::resize(image, image, cv::Size(kSide, kSide), 0, 0, cv::INTER_AREA);
      photos.push_back({name, image});
    }
    if (photos.size() == std::size(names)) {
      origin = std::string("photographs from ") + directory + " (Debian package opencv-doc)";
      return photos;
    }
    photos.clear();
  }
  origin = "generated pictures (install the Debian package opencv-doc for photographs)";
  for (int i = 0; i < 3; ++i) photos.push_back({"generated" + std::to_string(i) + ".png", GeneratedPicture(i)});
  return photos;
}

// A radial mask: 255 in the middle falling to 0 at the corners.
cv::Mat RadialMask() {
  cv::Mat mask(kSide, kSide, CV_8UC1);
  const double reach = kSide * 0.62;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const double r = std::hypot(x - kSide / 2.0, y - kSide / 2.0) / reach;
      mask.at<uint8_t>(y, x) = uint8_t(std::lround(255 * std::clamp(1.0 - r * r, 0.0, 1.0)));
    }
  return mask;
}

// --- path filling: the host's side -------------------------------------------

// A band of the host's path fill array: header, rows, calc buffer.
struct FillBand {
  int32_t top = 0, bottom = 0, stride = 0;
  std::vector<uint32_t> words;
  uint32_t* Row(int32_t y) { return words.data() + FENNICK_FILL_ARRAY_HEADER_BYTES / 4 + (y - top) * stride; }
  void Reset(int32_t bandTop, int32_t bandBottom, int32_t rowWords) {
    top = bandTop, bottom = bandBottom, stride = rowWords;
    words.assign(FENNICK_FILL_ARRAY_HEADER_BYTES / 4 + size_t(bottom - top + 1) * stride, 0);
    words[FENNICK_FILL_ARRAY_TOP_OFFSET / 4] = uint32_t(top);
    words[FENNICK_FILL_ARRAY_BOTTOM_OFFSET / 4] = uint32_t(bottom);
    words[FENNICK_FILL_ARRAY_STRIDE_OFFSET / 4] = uint32_t(stride);
  }
};

// Appends a crossing at every pixel-row centre the line from a to b passes.
void AddLineCrossings(FillBand& band, FennickPathPoint a, FennickPathPoint b) {
  if (a.v == b.v) return;
  const uint32_t down = b.v > a.v ? 1 : 0;
  const double low = std::min(a.v, b.v), high = std::max(a.v, b.v);
  for (int32_t y = std::max(band.top, int32_t(std::ceil(low - 0.5))); y < band.bottom; ++y) {
    const double centre = y + 0.5;
    if (centre >= high) break;
    if (centre < low) continue;
    const double h = a.h + (centre - a.v) * (b.h - a.h) / (b.v - a.v);
    uint32_t* row = band.Row(y);
    if (row[0] + row[1] + 2 >= uint32_t(band.stride)) continue;  // the row is full
    ++row[1];
    row[band.stride - row[1]] = (uint32_t(std::max(0L, std::lround(h))) << 1) | down;
  }
}

// The host's segment routine ('path' 30): flattens the cubic into lines.
uint64_t RasteriseSegment(void* context, const FennickPathPoint* a, const FennickPathPoint* b,
                          const FennickPathPoint* c, const FennickPathPoint* d, uint64_t) {
  auto& band = *static_cast<FillBand*>(context);
  constexpr int kPieces = 24;
  FennickPathPoint last = *a;
  for (int i = 1; i <= kPieces; ++i) {
    const double t = double(i) / kPieces, u = 1 - t;
    const double wa = u * u * u, wb = 3 * u * u * t, wc = 3 * u * t * t, wd = t * t * t;
    const FennickPathPoint next{wa * a->v + wb * b->v + wc * c->v + wd * d->v,
                                wa * a->h + wb * b->h + wc * c->h + wd * d->h};
    AddLineCrossings(band, last, next);
    last = next;
  }
  return 0;
}

struct Outline {
  std::vector<FennickPathPointRecord> points;
};

// Fills in the vertical extents of every segment's parts, from its control points.
void SetExtents(Outline& outline) {
  const size_t n = outline.points.size();
  for (size_t i = 0; i < n; ++i) {
    FennickPathPointRecord& p = outline.points[i];
    FennickPathPointRecord& q = outline.points[(i + 1) % n];
    const double top = std::min({p.anchor.v, p.out.v, q.in.v, q.anchor.v});
    const double bottom = std::max({p.anchor.v, p.out.v, q.in.v, q.anchor.v});
    p.outTop = top, p.outBottom = bottom, q.inTop = top, q.inBottom = bottom;
  }
}

Outline Star(double cv, double ch, double outer, double inner) {
  Outline star;
  for (int i = 0; i < 10; ++i) {
    const double angle = M_PI / 2 + i * M_PI / 5, r = i % 2 == 0 ? outer : inner;
    const FennickPathPoint p{cv - r * std::sin(angle), ch + r * std::cos(angle)};
    star.points.push_back({p, p, p, 0, 0, 0, 0, 0, 0, 0});
  }
  SetExtents(star);
  return star;
}

Outline Circle(double cv, double ch, double r) {
  constexpr double k = 0.5522847498;  // control distance of a quarter circle
  Outline circle;
  for (int i = 0; i < 4; ++i) {
    const double angle = i * M_PI / 2, sv = -std::sin(angle), sh = std::cos(angle);
    const FennickPathPoint anchor{cv + r * sv, ch + r * sh};
    // the tangent, turning with the angle
    const double tv = -sh, th = sv;
    circle.points.push_back({{anchor.v - k * r * tv, anchor.h - k * r * th}, anchor,
                             {anchor.v + k * r * tv, anchor.h + k * r * th}, 0, 0, 0, 0, 0, 0, 0});
  }
  SetExtents(circle);
  return circle;
}

// --- the page ------------------------------------------------------------------

struct Result {
  std::string title;
  std::string routines;
  std::vector<std::string> inputs;
  std::vector<std::string> outputs;
  double microseconds;
};

std::string Html(const std::vector<Result>& results, const std::string& origin) {
  std::string page =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Fennick Routines: demo</title>\n"
      "<style>body{font-family:sans-serif;margin:2em}td{vertical-align:top;padding:.4em}"
      "img{width:256px;image-rendering:pixelated}</style></head><body>\n"
      "<h1>Fennick Routines through the host's tables</h1>\n<p>Inputs: " +
      origin +
      ". Every result was computed by the plug-in's routines called through the host's live tables; the time is "
      "the median of five runs of those calls.</p>\n<table>\n<tr><th>Operation</th><th>Inputs</th><th>Results</th>"
      "</tr>\n";
  for (const Result& r : results) {
    page += "<tr><td><b>" + r.title + "</b><br>" + r.routines + "<br>";
    char time[64];
    std::snprintf(time, sizeof time, "%.1f", r.microseconds);
    page += std::string(time) + " &micro;s</td><td>";
    for (const std::string& f : r.inputs) page += "<img src=\"" + f + "\" alt=\"" + f + "\"> ";
    page += "</td><td>";
    for (const std::string& f : r.outputs) page += "<img src=\"" + f + "\" alt=\"" + f + "\"> ";
    page += "</td></tr>\n";
  }
  return page + "</table>\n</body></html>\n";
}

class Demo {
 public:
  Demo(host::SubstituteHost& host, fs::path directory) : host_(host), directory_(std::move(directory)) {}

  int Run() {
    std::string origin;
    photos_ = LoadPhotos(origin);
    for (const Photo& photo : photos_) Write(InputName(photo), photo.pixels);
    host_.RegisterNoiseTable();
    BoxMean();
    MultiplyAndScreen();
    DitheredConversion();
    Resize();
    FilledPaths();
    SelectionDilation();
    std::ofstream page(directory_ / "index.html");
    page << Html(results_, origin);
    if (!page || failed_) {
      std::fprintf(stderr, "fennick-probe: cannot write the demo into %s\n", directory_.string().c_str());
      return 1;
    }
    std::printf("demo: %zu results from %s in %s\n", results_.size(), origin.c_str(),
                (directory_ / "index.html").string().c_str());
    for (const Result& r : results_) std::printf("  %-34s %10.1f us  %s\n", r.title.c_str(), r.microseconds, r.routines.c_str());
    return 0;
  }

 private:
  static std::string InputName(const Photo& photo) { return "input-" + fs::path(photo.name).stem().string() + ".png"; }

  void Write(const std::string& name, const cv::Mat& image) {
    if (!cv::imwrite((directory_ / name).string(), image)) failed_ = true;
  }

  // The routine a catalogue slot holds in the host's live table.
  template <const auto& Slot>
  SignatureOf<Slot>* Live() {
    return reinterpret_cast<SignatureOf<Slot>*>(host_.Table(Slot.suite)[Slot.slot]);
  }

  // Box mean of radius 6 of every plane of the first photograph.
  void BoxMean() {
    constexpr int r = 6;
    auto* boxMean = Live<kBoxMean8>();
    std::vector<cv::Mat> planes, padded(3), out(3);
    cv::split(photos_[0].pixels, planes);
    for (int p = 0; p < 3; ++p) {
      cv::copyMakeBorder(planes[p], padded[p], r, r, r, r, cv::BORDER_REPLICATE);
      out[p].create(kSide, kSide, CV_8UC1);
    }
    const double time = MedianMicroseconds([] {}, [&] {
      for (int p = 0; p < 3; ++p)
        boxMean(padded[p].ptr<uint8_t>(r) + r, out[p].data, kSide, kSide, int32_t(padded[p].step), int32_t(out[p].step), r);
    });
    cv::Mat result;
    cv::merge(out, result);
    Write("box-mean.png", result);
    results_.push_back({"Box mean, radius 6", "BoxMean8 ('filt' 31), three planes", {InputName(photos_[0])},
                        {"box-mean.png"}, time});
  }

  // The second photograph multiplied into the first through a radial mask, and
  // a warm light screened onto the third through the same mask.
  void MultiplyAndScreen() {
    auto* multiply = Live<kMultiplyThroughMask8>();
    auto* screen = Live<kScreenValueThroughMask8>();
    const cv::Mat mask = RadialMask();
    Write("mask-radial.png", mask);
    std::vector<cv::Mat> a, b, out(3);
    cv::split(photos_[0].pixels, a);
    cv::split(photos_[1].pixels, b);
    const double multiplyTime = MedianMicroseconds([&] { for (int p = 0; p < 3; ++p) a[p].copyTo(out[p]); }, [&] {
      for (int p = 0; p < 3; ++p)
        multiply(b[p].data, out[p].data, mask.data, kSide, kSide, int32_t(b[p].step), int32_t(out[p].step),
                 int32_t(mask.step));
    });
    cv::Mat result;
    cv::merge(out, result);
    Write("multiply-through-mask.png", result);
    results_.push_back({"Multiply through a mask", "MultiplyThroughMask8 ('blnd' 22), three planes",
                        {InputName(photos_[0]), InputName(photos_[1]), "mask-radial.png"},
                        {"multiply-through-mask.png"}, multiplyTime});

    const int16_t light[3] = {40, 170, 255};  // blue, green, red
    std::vector<cv::Mat> c;
    cv::split(photos_[2].pixels, c);
    const double screenTime = MedianMicroseconds([&] { for (int p = 0; p < 3; ++p) c[p].copyTo(out[p]); }, [&] {
      for (int p = 0; p < 3; ++p)
        screen(light[p], out[p].data, mask.data, kSide, kSide, int32_t(out[p].step), int32_t(mask.step));
    });
    cv::merge(out, result);
    Write("screen-through-mask.png", result);
    results_.push_back({"Screen a warm light through a mask", "ScreenValueThroughMask8 ('blnd' 26), three planes",
                        {InputName(photos_[2]), "mask-radial.png"}, {"screen-through-mask.png"}, screenTime});
  }

  // A shallow 16-bit ramp reduced to 8 bits, rounded and dithered; shown with
  // its contrast raised eight times so that the steps can be seen.
  void DitheredConversion() {
    auto* convert = Live<kConvert16To8>();
    cv::Mat ramp(kSide, kSide, CV_16UC1), rounded(kSide, kSide, CV_8UC1), dithered(kSide, kSide, CV_8UC1);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) ramp.at<uint16_t>(y, x) = uint16_t(12000 + x * 1400 / kSide + y * 200 / kSide);
    const auto run = [&](cv::Mat& out, uint8_t dither) {
      return MedianMicroseconds([] {}, [&] {
        convert(ramp.ptr<uint16_t>(), out.data, kSide, kSide, int32_t(ramp.step), int32_t(out.step), dither);
      });
    };
    run(rounded, 0);
    const double time = run(dithered, 1);
    const auto stretched = [](const cv::Mat& m) {
      cv::Mat s;
      m.convertTo(s, CV_8UC1, 8.0, -8.0 * 88);
      return s;
    };
    Write("convert-rounded.png", stretched(rounded));
    Write("convert-dithered.png", stretched(dithered));
    results_.push_back({"16-bit to 8-bit, dithered", "Convert16To8 ('conv' 17) with dither 0 and 1",
                        {"convert-rounded.png"}, {"convert-dithered.png"}, time});
  }

  // A 4-tap cubic resize of the second photograph to 1.6 times its size: a
  // horizontal and a vertical filter pass with 64 phases.
  void Resize() {
    auto* horizontal = Live<kFilterHorizontal8>();
    auto* vertical = Live<kFilterVertical8>();
    constexpr int kTaps = 4, kPhases = 64, kPad = 2, kOut = kSide * 8 / 5;
    std::vector<int16_t> weights(kPhases * kTaps);
    for (int p = 0; p < kPhases; ++p) {
      const double f = double(p) / kPhases;
      const auto keys = [](double d) {  // Keys' cubic, a = -0.5
        d = std::fabs(d);
        return d < 1 ? 1.5 * d * d * d - 2.5 * d * d + 1 : d < 2 ? -0.5 * d * d * d + 2.5 * d * d - 4 * d + 2 : 0.0;
      };
      int sum = 0;
      for (int k = 0; k < kTaps; ++k) sum += weights[p * kTaps + k] = int16_t(std::lround(16384 * keys(f - (k - 1))));
      weights[p * kTaps + 1] = int16_t(weights[p * kTaps + 1] + 16384 - sum);  // each phase adds up to one
    }
    std::vector<int32_t> offsets(kOut);
    std::vector<uint32_t> rowIndices(kOut);
    std::vector<uint8_t> phases(kOut);
    for (int x = 0; x < kOut; ++x) {
      const double at = (x + 0.5) * kSide / kOut - 0.5;
      const double whole = std::floor(at);
      offsets[x] = int32_t(whole) + kPad;
      rowIndices[x] = uint32_t(int32_t(whole) + kPad);
      phases[x] = uint8_t(std::min(kPhases - 1, int(std::lround((at - whole) * kPhases))));
    }
    // Both passes read two samples before and after the picture: its edges
    // are repeated into those margins (the vertical ones between the passes).
    std::vector<cv::Mat> planes, padded(3), across(3), out(3);
    cv::split(photos_[1].pixels, planes);
    for (int p = 0; p < 3; ++p) {
      cv::copyMakeBorder(planes[p], padded[p], 0, 0, kPad, kPad + 1, cv::BORDER_REPLICATE);
      across[p].create(kSide + 2 * kPad + 1, kOut, CV_8UC1);
      out[p].create(kOut, kOut, CV_8UC1);
    }
    const double time = MedianMicroseconds([] {}, [&] {
      for (int p = 0; p < 3; ++p) {
        horizontal(padded[p].data, across[p].ptr<uint8_t>(kPad), kSide, kOut, offsets.data(), phases.data(),
                   int32_t(padded[p].step), int32_t(across[p].step), kTaps, weights.data());
        for (int y = 0; y < kPad; ++y) across[p].row(kPad).copyTo(across[p].row(y));
        for (int y = kPad + kSide; y < across[p].rows; ++y) across[p].row(kPad + kSide - 1).copyTo(across[p].row(y));
        vertical(across[p].data, out[p].data, kOut, kOut, rowIndices.data(), phases.data(), int32_t(across[p].step),
                 int32_t(out[p].step), kTaps, weights.data());
      }
    });
    cv::Mat result;
    cv::merge(out, result);
    Write("resize-4tap.png", result);
    results_.push_back({"4-tap resize to 1.6x", "FilterHorizontal8 ('rsmp' 5) and FilterVertical8 ('rsmp' 6)",
                        {InputName(photos_[1])}, {"resize-4tap.png"}, time});
  }

  // A circle, then a star joined by exclusive or, scan-converted band by band
  // through the path routines, feathered by a box mean and painted in a colour
  // through the resulting mask.
  void FilledPaths() {
    auto* count = Live<kCountBandDirectionChanges>();
    auto* emit = Live<kEmitBandSegments>();
    auto* apply = Live<kApplyFillArrayOperation>();
    auto* boxMean = Live<kBoxMean8>();
    auto* blend = Live<kBlendValueThroughMask8>();
    // The host's own segment routine rasterises what the walker hands it.
    Routine* pathTable = host_.Table(kSegmentRoutine.suite);
    const Routine hostSegment = pathTable[kSegmentRoutine.slot];
    pathTable[kSegmentRoutine.slot] = reinterpret_cast<Routine>(&RasteriseSegment);

    Outline circle = Circle(kSide / 2.0, kSide / 2.0, kSide * 0.36);
    Outline star = Star(kSide / 2.0, kSide / 2.0, kSide * 0.46, kSide * 0.19);
    std::vector<const FennickPathPointRecord*> circlePoints, starPoints;
    for (const auto& p : circle.points) circlePoints.push_back(&p);
    for (const auto& p : star.points) starPoints.push_back(&p);

    constexpr int kMargin = 2, kBand = 64;
    cv::Mat mask(kSide + 2 * kMargin, kSide + 2 * kMargin, CV_8UC1, cv::Scalar(0));
    FillBand band;
    const double fillTime = MedianMicroseconds([&] { mask.setTo(0); }, [&] {
      for (int32_t top = 0; top < kSide; top += kBand) {
        const int32_t bottom = top + kBand;
        const uint32_t crossings =
            count(top, bottom, circlePoints.data(), uint32_t(circlePoints.size()), 1) +
            count(top, bottom, starPoints.data(), uint32_t(starPoints.size()), 1);
        band.Reset(top, bottom, int32_t(2 + 4 + 2 * crossings));
        emit(&band, top, bottom, 0, circlePoints.data(), uint32_t(circlePoints.size()), 1);
        apply(band.words.data(), FENNICK_FILL_UNION, 1);
        emit(&band, top, bottom, 0, starPoints.data(), uint32_t(starPoints.size()), 1);
        apply(band.words.data(), FENNICK_FILL_EXCLUSIVE_OR, 1);
        for (int32_t y = top; y < bottom; ++y) {
          const uint32_t* row = band.Row(y);
          uint8_t* line = mask.ptr<uint8_t>(y + kMargin) + kMargin;
          for (uint32_t i = 0; i + 1 < row[0]; i += 2)
            std::fill(line + std::min<uint32_t>(row[2 + i], kSide), line + std::min<uint32_t>(row[3 + i], kSide), 255);
        }
      }
    });
    pathTable[kSegmentRoutine.slot] = hostSegment;
    cv::Mat hard = mask(cv::Rect(kMargin, kMargin, kSide, kSide)).clone();
    Write("path-mask.png", hard);

    cv::Mat soft(kSide, kSide, CV_8UC1);
    std::vector<cv::Mat> planes, out(3);
    cv::split(photos_[2].pixels, planes);
    const int16_t colour[3] = {30, 120, 230};
    const double paintTime = MedianMicroseconds([&] { for (int p = 0; p < 3; ++p) planes[p].copyTo(out[p]); }, [&] {
      boxMean(mask.ptr<uint8_t>(kMargin) + kMargin, soft.data, kSide, kSide, int32_t(mask.step), int32_t(soft.step),
              kMargin);
      for (int p = 0; p < 3; ++p)
        blend(colour[p], out[p].data, soft.data, kSide, kSide, int32_t(out[p].step), int32_t(soft.step));
    });
    cv::Mat result;
    cv::merge(out, result);
    Write("path-painted.png", result);
    results_.push_back({"Circle and star through the path routines",
                        "CountBandDirectionChanges, EmitBandSegments, ApplyFillArrayOperation ('path' 46, 47, 24): "
                        "union, then exclusive or, nonzero winding",
                        {}, {"path-mask.png"}, fillTime});
    results_.push_back({"Painting through the feathered path",
                        "BoxMean8 ('filt' 31) radius 2, BlendValueThroughMask8 ('blnd' 3)",
                        {InputName(photos_[2]), "path-mask.png"}, {"path-painted.png"}, paintTime});
  }

  // The bright parts of the first photograph as a selection, grown by eight
  // vertical dilation steps.
  void SelectionDilation() {
    auto* dilate = Live<kDilateMarksVertically>();
    cv::Mat grey, marks, grown;
    cv::cvtColor(photos_[0].pixels, grey, cv::COLOR_BGR2GRAY);
    marks = grey > 200;                // 255 where selected
    marks = marks & cv::Scalar(0x80);  // the mark is bit 7
    const double time = MedianMicroseconds([&] { marks.copyTo(grown); }, [&] {
      for (int step = 0; step < 8; ++step) dilate(grown.data, kSide, kSide, int32_t(grown.step));
    });
    Write("selection.png", marks * 2 - 1);
    Write("selection-dilated.png", grown * 2 - 1);
    results_.push_back({"Selection grown by 8 rows", "DilateMarksVertically ('sele' 26), eight calls",
                        {"selection.png"}, {"selection-dilated.png"}, time});
  }

  host::SubstituteHost& host_;
  fs::path directory_;
  std::vector<Photo> photos_;
  std::vector<Result> results_;
  bool failed_ = false;
};

}  // namespace

bool DemoAvailable() { return true; }

int RunDemo(host::SubstituteHost& host, const std::string& directory) {
  std::error_code failure;
  fs::create_directories(directory, failure);
  if (failure || !fs::is_directory(directory)) {
    std::fprintf(stderr, "fennick-probe: cannot create the demo directory %s\n", directory.c_str());
    return 1;
  }
  return Demo(host, directory).Run();
}

#endif

}  // namespace fennick::tools
