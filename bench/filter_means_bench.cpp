// Box means, local deviation, column convolution and the shaped-kernel mean
// on 4096 x 4096 planes at several radii, beside their plain oracles (only
// where a window sum per output stays affordable) and OpenCV: blur for the box
// means, sepFilter2D for the column pass, filter2D for the shaped kernel. The
// OpenCV peers filter a view of the same source, so they read the same margin.
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "filter/filter_routines.h"
#include "frame/cpu_features.h"
#include "support/shaped_kernel.h"
// The macro has to be defined before both_oracles.h is included, because a header cannot see a
// definition that comes after it. The closures below reach the oracles as ref, ref_o3 and
// ref_o3_avx2 with the same arguments for the same routine, so a changed oracle signature has to
// be followed in each of them.
#define FENNICK_ORACLES "reference/filter_means_reference.h"
#include "both_oracles.h"

namespace fennick::bench {
namespace {

constexpr int32_t kSide = 4096;
// This equals the largest entry of kRadii, so a centred window at the first output reaches exactly
// to the first row and column of the source block. A larger radius in that list needs a larger
// margin here.
constexpr int32_t kMaxMargin = 101;
// Planes8 and Planes16 use these same two numbers, so 8-bit and 16-bit runs name the same buffers
// with different sizes. They stay clear of the numbers 0 to 4 that memory_bench.cpp passes to
// SharedBuffer.
constexpr int kSourceBuffer = 40, kDestinationBuffer = 41;
// The matching window sides 2r + 1 are 3, 15, 17, 101 and 203.
const int32_t kRadii[] = {1, 7, 8, 50, 101};

// A 4096 x 4096 plane of samples of type T inside a source with `margin`
// samples on every side (the largest margin, so every radius fits).
template <class T>
struct Planes {
  // The side is 4096 + 2 * 101 = 4298 samples. A source row is therefore 4298 bytes for 8-bit
  // samples and 8596 for 16-bit ones, against 4096 and 8192 in the destination. The strides are in
  // bytes, while the pointer arithmetic in Source() counts samples.
  static constexpr int32_t kSourceSide = kSide + 2 * kMaxMargin;
  static int32_t SourceStride() { return kSourceSide * int32_t(sizeof(T)); }
  static int32_t DestinationStride() { return kSide * int32_t(sizeof(T)); }
  // This is the corner of the block, margin included. Source() steps 101 rows down and 101 samples
  // right from it, which is 101 * 4298 + 101 = 434199 samples. The routines get that inner
  // pointer, while the OpenCV header has to start at this corner.
  static T* SourceBlock() {
    return reinterpret_cast<T*>(SharedBuffer(kSourceBuffer, size_t(kSourceSide) * kSourceSide * sizeof(T)));
  }
  // The sample under the first output.
  static const T* Source() { return SourceBlock() + kMaxMargin * kSourceSide + kMaxMargin; }
  static T* Destination() {
    return reinterpret_cast<T*>(SharedBuffer(kDestinationBuffer, size_t(kSide) * kSide * sizeof(T)));
  }
  // OpenCV views: the outputs' part of the source (its margin reachable
  // around it) and the destination.
  static cv::Mat SourceView() {
    // This header only describes memory that the shared buffer owns, so nothing is copied and the
    // view returned below outlives this local object.
    const cv::Mat whole(kSourceSide, kSourceSide, cv::DataType<T>::type, SourceBlock());
    // A sub-matrix remembers the extent of the matrix it was cut from. That is how the OpenCV
    // filters find the margin: a separate header built straight on Source() would have no
    // surroundings, and its borders would be made up by replication instead.
    return whole(cv::Rect(kMaxMargin, kMaxMargin, kSide, kSide));
  }
  static cv::Mat DestinationView() { return cv::Mat(kSide, kSide, cv::DataType<T>::type, Destination()); }
  // The bytes credited to one call are those of the outputs alone: 16777216 for 8-bit samples and
  // twice that for 16-bit ones. The source margin is read but not counted, so the variants of a
  // routine share one measure.
  static constexpr int64_t kBytes = int64_t(kSide) * kSide * sizeof(T);
};
using Planes8 = Planes<uint8_t>;
using Planes16 = Planes<uint16_t>;

// This gates the AVX2 routines under test. The AVX2 builds of the oracles are gated by Avx2Runs()
// instead, so the two groups are registered independently.
bool HasAVX2() { return ProcessorFeatures().HasFastAVX2 != 0; }

std::string Size(int32_t r) { return "4096x4096_r" + std::to_string(r); }

// The plain oracle costs (2r + 1)^2 per output: only the smaller windows.
bool OracleAffordable(int32_t r) { return r <= 8; }

// The closures capture the radius, window or tap count by value, because these end with their loop
// iteration, and look up the planes anew on each call. BoxMean16 gets no oracle at this size;
// RegisterBoxMeansInCache adds one on the smaller plane.
void RegisterBoxMeans() {
  for (int32_t r : kRadii) {
    const cv::Size window(2 * r + 1, 2 * r + 1);
    Register("BoxMean8", "fennick_sse2", Size(r), Planes8::kBytes, [r] {
      sse2::BoxMean8(Planes8::Source(), Planes8::Destination(), kSide, kSide, Planes8::SourceStride(),
                     Planes8::DestinationStride(), r);
    });
    if (HasAVX2())
      Register("BoxMean8", "fennick_avx2", Size(r), Planes8::kBytes, [r] {
        avx2::BoxMean8(Planes8::Source(), Planes8::Destination(), kSide, kSide, Planes8::SourceStride(),
                       Planes8::DestinationStride(), r);
      });
    Register("BoxMean8", "opencv_blur", Size(r), Planes8::kBytes, [window] {
      // The view already has the size and type that blur produces, so OpenCV writes into the
      // shared destination. With any other size or type it would allocate a new array, and the
      // timing would include that.
      cv::Mat out = Planes8::DestinationView();
      // The anchor (-1, -1) means the centre of the window. Replication would apply only beyond
      // the source block, because the border mode lacks BORDER_ISOLATED and OpenCV then reads real
      // samples around the view. At r = 101 the window just reaches the edge of the block.
      cv::blur(Planes8::SourceView(), out, window, cv::Point(-1, -1), cv::BORDER_REPLICATE);
    });
    Register("BoxMean16", "fennick_sse2", Size(r), Planes16::kBytes, [r] {
      sse2::BoxMean16(Planes16::Source(), Planes16::Destination(), kSide, kSide, Planes16::SourceStride(),
                      Planes16::DestinationStride(), r);
    });
    if (HasAVX2())
      Register("BoxMean16", "fennick_avx2", Size(r), Planes16::kBytes, [r] {
        avx2::BoxMean16(Planes16::Source(), Planes16::Destination(), kSide, kSide, Planes16::SourceStride(),
                        Planes16::DestinationStride(), r);
      });
    Register("BoxMean16", "opencv_blur", Size(r), Planes16::kBytes, [window] {
      cv::Mat out = Planes16::DestinationView();
      cv::blur(Planes16::SourceView(), out, window, cv::Point(-1, -1), cv::BORDER_REPLICATE);
    });
    // The vertical mean takes the number of rows in its window, not a radius: r = 8 passes 17. The
    // label still carries r, so the results line up with those of the square means.
    const int32_t n = 2 * r + 1;
    Register("BoxMeanVertical8", "fennick_sse", Size(r), Planes8::kBytes, [n] {
      sse::BoxMeanVertical8(Planes8::Source(), Planes8::Destination(), kSide, kSide, Planes8::SourceStride(),
                            Planes8::DestinationStride(), n);
    });
    if (HasAVX2())
      Register("BoxMeanVertical8", "fennick_avx2", Size(r), Planes8::kBytes, [n] {
        avx2::BoxMeanVertical8(Planes8::Source(), Planes8::Destination(), kSide, kSide, Planes8::SourceStride(),
                               Planes8::DestinationStride(), n);
      });
    Register("BoxMeanVertical8", "opencv_blur", Size(r), Planes8::kBytes, [n] {
      cv::Mat out = Planes8::DestinationView();
      cv::blur(Planes8::SourceView(), out, cv::Size(1, n), cv::Point(0, 0), cv::BORDER_REPLICATE);
    });
    // From here on only r = 1, 7 and 8 are registered. A square window has 289 samples per output
    // at r = 8, but 10201 at r = 50. Variants meant for every radius have to stay above this line.
    if (!OracleAffordable(r)) continue;
    Register("BoxMeanVertical8", "oracle_O2", Size(r), Planes8::kBytes, [n] {
      ref::BoxMeanVertical8(Planes8::Source(), Planes8::Destination(), kSide, kSide, Planes8::SourceStride(),
                            Planes8::DestinationStride(), n);
    });
    Register("BoxMeanVertical8", "oracle_O3", Size(r), Planes8::kBytes, [n] {
      ref_o3::BoxMeanVertical8(Planes8::Source(), Planes8::Destination(), kSide, kSide, Planes8::SourceStride(),
                               Planes8::DestinationStride(), n);
    });
    if (Avx2Runs())
      Register("BoxMeanVertical8", "oracle_O3_avx2", Size(r), Planes8::kBytes, [n] {
        ref_o3_avx2::BoxMeanVertical8(Planes8::Source(), Planes8::Destination(), kSide, kSide,
                                      Planes8::SourceStride(), Planes8::DestinationStride(), n);
      });
    Register("BoxMean8", "oracle_O2", Size(r), Planes8::kBytes, [r] {
      ref::BoxMean8(Planes8::Source(), Planes8::Destination(), kSide, kSide, Planes8::SourceStride(),
                    Planes8::DestinationStride(), r);
    });
    Register("BoxMean8", "oracle_O3", Size(r), Planes8::kBytes, [r] {
      ref_o3::BoxMean8(Planes8::Source(), Planes8::Destination(), kSide, kSide, Planes8::SourceStride(),
                       Planes8::DestinationStride(), r);
    });
  }
}

// The routine takes no radius, so Size(1) only supplies the label "4096x4096_r1" for its fixed
// window. No OpenCV peer is registered; the oracles are the comparison.
void RegisterLocalDeviation() {
  Register("LocalDeviation8", "fennick_scalar", Size(1), Planes8::kBytes, [] {
    scalar::LocalDeviation8(Planes8::Source(), Planes8::Destination(), kSide, kSide, Planes8::SourceStride(),
                            Planes8::DestinationStride());
  });
  if (HasAVX2())
    Register("LocalDeviation8", "fennick_avx2", Size(1), Planes8::kBytes, [] {
      avx2::LocalDeviation8(Planes8::Source(), Planes8::Destination(), kSide, kSide, Planes8::SourceStride(),
                            Planes8::DestinationStride());
    });
  Register("LocalDeviation8", "oracle_O2", Size(1), Planes8::kBytes, [] {
    ref::LocalDeviation8(Planes8::Source(), Planes8::Destination(), kSide, kSide, Planes8::SourceStride(),
                         Planes8::DestinationStride());
  });
  Register("LocalDeviation8", "oracle_O3", Size(1), Planes8::kBytes, [] {
    ref_o3::LocalDeviation8(Planes8::Source(), Planes8::Destination(), kSide, kSide, Planes8::SourceStride(),
                            Planes8::DestinationStride());
  });
  if (Avx2Runs())
    Register("LocalDeviation8", "oracle_O3_avx2", Size(1), Planes8::kBytes, [] {
      ref_o3_avx2::LocalDeviation8(Planes8::Source(), Planes8::Destination(), kSide, kSide, Planes8::SourceStride(),
                                   Planes8::DestinationStride());
    });
}

// Weights of 2r + 1 taps summing to 256, as a host kernel record.
std::vector<uint32_t> ColumnKernel(int32_t r) {
  // The record is built as raw words: 21 leading words, then the taps. Only word 20 of the leading
  // ones is set, and the others stay zero. For r = 1 that makes 24 words.
  std::vector<uint32_t> words(21 + 2 * r + 1, 0);
  words[20] = uint32_t(r);
  const uint32_t taps = uint32_t(2 * r + 1);
  // The remainder of 256 / taps goes to the first taps, one each, so the sum is exactly 256. Three
  // taps become 86, 85, 85. With 101 taps the quotient is 2 and the remainder 54, giving 54 taps
  // of 3 and 47 of 2. More than 256 taps would leave zeros at the end.
  for (uint32_t k = 0; k < taps; ++k) words[21 + k] = 256 / taps + (k < 256 % taps ? 1 : 0);
  return words;
}

// The tap count is recovered from the vector's length, so the vector must hold nothing after the
// taps. The result is a single column, which is what lets at() take one index below.
cv::Mat ColumnKernelForOpenCV(const std::vector<uint32_t>& words) {
  cv::Mat kernel(int(words.size() - 21), 1, CV_32F);
  // A tap of 256 stands for 1.0, so 86 becomes 0.3359375. Dividing these small integers by a power
  // of two is exact in float, and OpenCV gets the same weights without rounding.
  for (int k = 0; k < kernel.rows; ++k) kernel.at<float>(k) = float(words[21 + k]) / 256.0f;
  return kernel;
}

void RegisterColumnConvolution() {
  for (int32_t r : kRadii) {
    // The words live behind a shared pointer because `kernel` points into them. Copying a closure
    // then copies the pointer and not the vector, so the address stays valid. The vector must not
    // be resized after this.
    const auto words = std::make_shared<std::vector<uint32_t>>(ColumnKernel(r));
    // The record type is laid directly over the words, so the positions 20 and 21 used in
    // ColumnKernel must agree with its layout.
    const auto* kernel = reinterpret_cast<const ColumnKernelRecord*>(words->data());
    // A horizontal kernel holding the single weight 1 leaves the rows unchanged, which reduces
    // sepFilter2D to the column pass alone.
    const cv::Mat column = ColumnKernelForOpenCV(*words), unit = cv::Mat::ones(1, 1, CV_32F);
    // `words` is captured only to keep the memory behind `kernel` alive. Dropping it from the list
    // would still compile, but could leave the pointer dangling.
    Register("ConvolveColumns8", "fennick_sse2", Size(r), Planes8::kBytes, [words, kernel] {
      sse2::ConvolveColumns8(Planes8::Source(), Planes8::Destination(), kSide, kSide, Planes8::SourceStride(),
                             Planes8::DestinationStride(), kernel);
    });
    if (HasAVX2())
      Register("ConvolveColumns8", "fennick_avx2", Size(r), Planes8::kBytes, [words, kernel] {
        avx2::ConvolveColumns8(Planes8::Source(), Planes8::Destination(), kSide, kSide, Planes8::SourceStride(),
                               Planes8::DestinationStride(), kernel);
      });
    Register("ConvolveColumns8", "opencv_sepFilter2D", Size(r), Planes8::kBytes, [column, unit] {
      cv::Mat out = Planes8::DestinationView();
      // The horizontal kernel comes first in this call and the vertical one second. Swapping them
      // would filter along the rows.
      cv::sepFilter2D(Planes8::SourceView(), out, CV_8U, unit, column, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    });
    Register("ConvolveColumns16", "fennick_sse2", Size(r), Planes16::kBytes, [words, kernel] {
      sse2::ConvolveColumns16(Planes16::Source(), Planes16::Destination(), kSide, kSide, Planes16::SourceStride(),
                              Planes16::DestinationStride(), kernel);
    });
    if (HasAVX2())
      Register("ConvolveColumns16", "fennick_avx2", Size(r), Planes16::kBytes, [words, kernel] {
        avx2::ConvolveColumns16(Planes16::Source(), Planes16::Destination(), kSide, kSide, Planes16::SourceStride(),
                                Planes16::DestinationStride(), kernel);
      });
    Register("ConvolveColumns16", "opencv_sepFilter2D", Size(r), Planes16::kBytes, [column, unit] {
      cv::Mat out = Planes16::DestinationView();
      cv::sepFilter2D(Planes16::SourceView(), out, CV_16U, unit, column, cv::Point(-1, -1), 0,
                      cv::BORDER_REPLICATE);
    });
    if (!OracleAffordable(r)) continue;
    Register("ConvolveColumns8", "oracle_O3", Size(r), Planes8::kBytes, [words] {
      // The oracle takes the radius and the taps as separate arguments, so they are picked out of
      // the record by the same positions that ColumnKernel filled.
      ref_o3::ConvolveColumns8(Planes8::Source(), Planes8::Destination(), kSide, kSide, Planes8::SourceStride(),
                               Planes8::DestinationStride(), (*words)[20], words->data() + 21);
    });
  }
}

// A disc of radius r with unit weights, as the host prepares it, and the same
// weights normalised for filter2D.
struct DiscKernel {
  // Members are initialised in the order of their declaration, not of this list. `sum` counts the
  // ones in `weights`, and `description` takes both, so the fields below must keep their order.
  explicit DiscKernel(int32_t r)
      : weights(test::Disc(r)), sum(uint32_t(std::count(weights.begin(), weights.end(), 1))),
        description(2 * r + 1, 2 * r + 1, weights, sum), cvKernel(2 * r + 1, 2 * r + 1, CV_32F) {
    // The linear index walks the square kernel row by row, which works because a freshly allocated
    // Mat is continuous. Each cell inside the disc becomes 1 / sum and each one outside 0, so the
    // weights add up to one apart from float rounding.
    for (size_t i = 0; i < weights.size(); ++i) cvKernel.at<float>(int(i)) = float(weights[i]) / float(sum);
  }
  std::vector<uint8_t> weights;
  uint32_t sum;
  test::ShapedKernelDescription description;
  cv::Mat cvKernel;
};

// filter2D takes about a minute per call from r = 50 on: the smaller discs only.
void RegisterShapedMean() {
  for (int32_t r : {1, 7, 8}) {
    // The record is obtained from the description inside the disc, so the closures in this loop
    // capture `disc` beside `record` to keep it alive. Sharing one object also spares each closure
    // a copy of the weights.
    const auto disc = std::make_shared<DiscKernel>(r);
    const ShapedMeanRecord* record = disc->description.Record();
    Register("ShapedMean16", "fennick_sse2", Size(r), Planes16::kBytes, [disc, record] {
      sse2::ShapedMean16(Planes16::Source(), Planes16::Destination(), kSide, kSide, Planes16::SourceStride(),
                         Planes16::DestinationStride(), record);
    });
    if (HasAVX2())
      Register("ShapedMean16", "fennick_avx2", Size(r), Planes16::kBytes, [disc, record] {
        avx2::ShapedMean16(Planes16::Source(), Planes16::Destination(), kSide, kSide, Planes16::SourceStride(),
                           Planes16::DestinationStride(), record);
      });
    Register("ShapedMean16", "opencv_filter2D", Size(r), Planes16::kBytes, [disc] {
      cv::Mat out = Planes16::DestinationView();
      cv::filter2D(Planes16::SourceView(), out, CV_16U, disc->cvKernel, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    });
    // At r = 1 that is 9 weights per output, but already 289 at r = 8. `side` below is therefore
    // always 3.
    if (r != 1) continue;  // the oracle weighs the whole window at every output
    const int32_t side = 2 * r + 1;
    Register("ShapedMean16", "oracle_O2", Size(r), Planes16::kBytes, [disc, side] {
      ref::ShapedMean16(Planes16::Source(), Planes16::Destination(), kSide, kSide, Planes16::SourceStride(),
                        Planes16::DestinationStride(), side, side, disc->weights.data(), disc->sum);
    });
    Register("ShapedMean16", "oracle_O3", Size(r), Planes16::kBytes, [disc, side] {
      ref_o3::ShapedMean16(Planes16::Source(), Planes16::Destination(), kSide, kSide, Planes16::SourceStride(),
                           Planes16::DestinationStride(), side, side, disc->weights.data(), disc->sum);
    });
    if (Avx2Runs())
      Register("ShapedMean16", "oracle_O3_avx2", Size(r), Planes16::kBytes, [disc, side] {
        ref_o3_avx2::ShapedMean16(Planes16::Source(), Planes16::Destination(), kSide, kSide,
                                  Planes16::SourceStride(), Planes16::DestinationStride(), side, side,
                                  disc->weights.data(), disc->sum);
      });
  }
}

// In cache: the first 256 x 256 outputs of the same planes (the rows keep
// their strides), for the 3 x 3 windows whose cost is all arithmetic.
void RegisterInCache() {
  constexpr int32_t kInCache = 256;
  const std::string size = "256x256_r1";
  const auto disc = std::make_shared<DiscKernel>(1);
  const ShapedMeanRecord* record = disc->description.Record();
  // These are the bytes of the 65536 outputs, 65536 and 131072. The rows keep the strides of the
  // large planes, so the addresses touched are spread over a much wider range than these figures
  // suggest.
  const int64_t bytes8 = int64_t(kInCache) * kInCache, bytes16 = 2 * bytes8;
  Register("ShapedMean16", "fennick_sse2", size, bytes16, [record] {
    sse2::ShapedMean16(Planes16::Source(), Planes16::Destination(), kInCache, kInCache, Planes16::SourceStride(),
                       Planes16::DestinationStride(), record);
  });
  if (HasAVX2())
    Register("ShapedMean16", "fennick_avx2", size, bytes16, [record] {
      avx2::ShapedMean16(Planes16::Source(), Planes16::Destination(), kInCache, kInCache, Planes16::SourceStride(),
                         Planes16::DestinationStride(), record);
    });
  Register("ShapedMean16", "opencv_filter2D", size, bytes16, [disc] {
    // Cutting the part out of the full view keeps its row step of 8192 bytes, so OpenCV writes to
    // the same addresses as the routines above.
    cv::Mat out = Planes16::DestinationView()(cv::Rect(0, 0, kInCache, kInCache));
    // A part of a part still knows the whole block. The window at the right and bottom edges reads
    // the neighbouring samples of the plane, and at the top and left it reads the margin.
    cv::filter2D(Planes16::SourceView()(cv::Rect(0, 0, kInCache, kInCache)), out, CV_16U, disc->cvKernel,
                 cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
  });
  Register("LocalDeviation8", "fennick_scalar", size, bytes8, [] {
    scalar::LocalDeviation8(Planes8::Source(), Planes8::Destination(), kInCache, kInCache, Planes8::SourceStride(),
                            Planes8::DestinationStride());
  });
  if (HasAVX2())
    Register("LocalDeviation8", "fennick_avx2", size, bytes8, [] {
      avx2::LocalDeviation8(Planes8::Source(), Planes8::Destination(), kInCache, kInCache, Planes8::SourceStride(),
                            Planes8::DestinationStride());
    });
  Register("BoxMeanVertical8", "fennick_sse", size, bytes8, [] {
    // The last argument is a number of rows, 2 * 1 + 1 = 3, which agrees with the r1 in the label.
    sse::BoxMeanVertical8(Planes8::Source(), Planes8::Destination(), kInCache, kInCache, Planes8::SourceStride(),
                          Planes8::DestinationStride(), 3);
  });
  if (HasAVX2())
    Register("BoxMeanVertical8", "fennick_avx2", size, bytes8, [] {
      avx2::BoxMeanVertical8(Planes8::Source(), Planes8::Destination(), kInCache, kInCache, Planes8::SourceStride(),
                             Planes8::DestinationStride(), 3);
    });
  Register("BoxMeanVertical8", "opencv_blur", size, bytes8, [] {
    cv::Mat out = Planes8::DestinationView()(cv::Rect(0, 0, kInCache, kInCache));
    // The window is one sample wide and three high. With the anchor at (0, 0) output row y
    // averages source rows y to y + 2, where the default anchor would take y - 1 to y + 1.
    cv::blur(Planes8::SourceView()(cv::Rect(0, 0, kInCache, kInCache)), out, cv::Size(1, 3), cv::Point(0, 0),
             cv::BORDER_REPLICATE);
  });
}

// In cache, the box means: the first 256 x 256 outputs at r = 1 and r = 7,
// where the horizontal pass and the scaling take all the time. The outputs
// are packed (stride 256 samples): rows 4096 bytes apart would all fall into
// the same few cache sets and be written to memory instead.
void RegisterBoxMeansInCache() {
  constexpr int32_t kInCache = 256;
  const int64_t bytes8 = int64_t(kInCache) * kInCache, bytes16 = 2 * bytes8;
  for (int32_t r : {1, 7}) {
    const std::string size = "256x256_r" + std::to_string(r);
    const cv::Size window(2 * r + 1, 2 * r + 1);
    // This rectangle is applied to the source view only, which keeps its wide rows and its margin.
    // The destination is described afresh in each closure.
    const cv::Rect part(0, 0, kInCache, kInCache);
    Register("BoxMean8", "fennick_sse2", size, bytes8, [r] {
      sse2::BoxMean8(Planes8::Source(), Planes8::Destination(), kInCache, kInCache, Planes8::SourceStride(),
                     kInCache, r);
    });
    if (HasAVX2())
      Register("BoxMean8", "fennick_avx2", size, bytes8, [r] {
        avx2::BoxMean8(Planes8::Source(), Planes8::Destination(), kInCache, kInCache, Planes8::SourceStride(),
                       kInCache, r);
      });
    Register("BoxMean8", "opencv_blur", size, bytes8, [window, part] {
      // With no step given, OpenCV assumes packed rows, 256 bytes here, which matches the stride
      // the routines get. A part of DestinationView() would bring back the 4096-byte step.
      cv::Mat out(kInCache, kInCache, CV_8U, Planes8::Destination());
      cv::blur(Planes8::SourceView()(part), out, window, cv::Point(-1, -1), cv::BORDER_REPLICATE);
    });
    // The oracles run at both radii here because the plane is small: at r = 7 a window has 225
    // samples, about 14.7 million for the 65536 outputs.
    Register("BoxMean8", "oracle_O2", size, bytes8, [r] {
      ref::BoxMean8(Planes8::Source(), Planes8::Destination(), kInCache, kInCache, Planes8::SourceStride(),
                    kInCache, r);
    });
    Register("BoxMean8", "oracle_O3", size, bytes8, [r] {
      ref_o3::BoxMean8(Planes8::Source(), Planes8::Destination(), kInCache, kInCache, Planes8::SourceStride(),
                       kInCache, r);
    });
    Register("BoxMean16", "fennick_sse2", size, bytes16, [r] {
      // Strides are in bytes, so 256 packed 16-bit samples need 512. Passing kInCache alone would
      // make the rows overlap.
      sse2::BoxMean16(Planes16::Source(), Planes16::Destination(), kInCache, kInCache, Planes16::SourceStride(),
                      2 * kInCache, r);
    });
    if (HasAVX2())
      Register("BoxMean16", "fennick_avx2", size, bytes16, [r] {
        avx2::BoxMean16(Planes16::Source(), Planes16::Destination(), kInCache, kInCache, Planes16::SourceStride(),
                        2 * kInCache, r);
      });
    Register("BoxMean16", "opencv_blur", size, bytes16, [window, part] {
      cv::Mat out(kInCache, kInCache, CV_16U, Planes16::Destination());
      cv::blur(Planes16::SourceView()(part), out, window, cv::Point(-1, -1), cv::BORDER_REPLICATE);
    });
    Register("BoxMean16", "oracle_O2", size, bytes16, [r] {
      ref::BoxMean16(Planes16::Source(), Planes16::Destination(), kInCache, kInCache, Planes16::SourceStride(),
                     2 * kInCache, r);
    });
    Register("BoxMean16", "oracle_O3", size, bytes16, [r] {
      ref_o3::BoxMean16(Planes16::Source(), Planes16::Destination(), kInCache, kInCache, Planes16::SourceStride(),
                        2 * kInCache, r);
    });
  }
}

// The initialiser runs for its side effect while the program's static objects are being set up.
// Register and ProcessorFeatures therefore have to work at that stage. The linker must also take
// this object file as it is: from a static library it would be dropped if nothing else refers to
// it.
const bool kRegistered = [] {
  RegisterBoxMeans();
  RegisterLocalDeviation();
  RegisterColumnConvolution();
  RegisterShapedMean();
  RegisterInCache();
  RegisterBoxMeansInCache();
  return true;
}();

}  // namespace
}  // namespace fennick::bench
