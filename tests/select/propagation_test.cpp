// The spread of distances and labels against its oracle: lines as the columns
// of a plane (the vector path) or as its rows, forwards and backwards, every
// other line, over the sweep; and the named cases.
#include <gtest/gtest.h>

#include <vector>

#include "reference/select_reference.h"
#include "select/select_routines.h"
#include "select_test_support.h"
#include "support/tier_forms.h"
#include "support/started_host.h"

namespace fennick {
namespace {

using test::TestPlane;

using Propagator = void (*)(void* distances, void* labels, int32_t lines, int32_t positions, int32_t lineStep,
                            int32_t positionStep);

template <auto Routine, class T>
void Typed(void* distances, void* labels, int32_t lines, int32_t positions, int32_t lineStep, int32_t positionStep) {
  Routine(static_cast<T*>(distances), static_cast<T*>(labels), lines, positions, lineStep, positionStep);
}

struct Depth {
  const char* name;
  int elementSize;
  int32_t lanes;
  Propagator routine, oracle;
  const char* tier = "sse2";
  Gate gate = Gate::SSE2;
};
void PrintTo(const Depth& d, std::ostream* out) { *out << d.name << "_" << d.tier; }

const Depth kDepths[] = {
    {kPropagateLabels8.name, 1, 16, Typed<sse2::PropagateLabels8, uint8_t>, Typed<ref::PropagateLabels8, uint8_t>},
    {kPropagateLabels16.name, 2, 8, Typed<sse2::PropagateLabels16, uint16_t>, Typed<ref::PropagateLabels16, uint16_t>},
    {kPropagateLabels8.name, 1, 16, Typed<avx2::PropagateLabels8, uint8_t>, Typed<ref::PropagateLabels8, uint8_t>,
     "avx2", Gate::FastAVX2},
    {kPropagateLabels16.name, 2, 8, Typed<avx2::PropagateLabels16, uint16_t>, Typed<ref::PropagateLabels16, uint16_t>,
     "avx2", Gate::FastAVX2},
};

// Mostly 0, often 1 and 2, sometimes runs near the signed 16-bit limit, else any value.
uint32_t RandomDistance(std::mt19937& random, int elementSize) {
  const uint32_t pick = random() % 16;
  if (pick < 6) return 0;
  if (pick < 8) return pick - 5;
  if (pick < 10 && elementSize == 2) return 32766 + random() % 5;
  return random() & (elementSize == 1 ? 0xFF : 0xFFFF);
}

// How the lines and positions of a call map onto a plane.
struct Walk {
  const char* name;
  bool vectorPath;  // lines one element apart
  // The first element, lines, positions and byte steps for a plane.
  struct Call {
    int64_t firstOffset;
    int32_t lines, positions, lineStep, positionStep;
  };
  Call (*call)(const TestPlane& plane);
};

const Walk kWalks[] = {
    {"lines are columns", true,
     [](const TestPlane& p) { return Walk::Call{0, p.Columns(), p.Rows(), p.ElementSize(), p.Stride()}; }},
    {"lines are rows", false,
     [](const TestPlane& p) { return Walk::Call{0, p.Rows(), p.Columns(), p.Stride(), p.ElementSize()}; }},
    {"lines are rows, positions backwards", false,
     [](const TestPlane& p) {
       return Walk::Call{int64_t(p.Columns() - 1) * p.ElementSize(), p.Rows(), p.Columns(), p.Stride(),
                         -p.ElementSize()};
     }},
    {"every other column backwards", false,
     [](const TestPlane& p) {
       return Walk::Call{int64_t(p.Columns() - 1) * p.ElementSize(), (p.Columns() + 1) / 2, p.Rows(),
                         -2 * p.ElementSize(), p.Stride()};
     }},
};

class Propagation : public ::testing::TestWithParam<Depth> {
 protected:
  void SetUp() override {
    if (!GateOpen(GetParam().gate, StartUpFeatures())) GTEST_SKIP() << "no " << GetParam().tier << " on this processor";
    test::StartedHost();
  }
};

TEST_P(Propagation, MatchesOracle) {
  const Depth& d = GetParam();
  test::SweepOptions options;
  options.elementSize = d.elementSize;
  options.blockLengths = {d.lanes, 2 * d.lanes, 4 * d.lanes, 8 * d.lanes};
  options.maxAlignment = 32;
  options.rows = {0, 1, 2, 3, 40};
  test::ForEachSweepCase(options, [&](const test::SweepCase& c, std::mt19937& random) {
    TestPlane distances(c, 0), labels(c, 1);
    distances.FillRandom(random);
    labels.FillRandom(random);
    for (int32_t r = 0; r < c.rows; ++r)
      for (int32_t column = 0; column < c.columns; ++column)
        test::SetSample(distances, r, column, RandomDistance(random, d.elementSize));
    for (const Walk& walk : kWalks) {
      TestPlane actualDistances = distances, actualLabels = labels;
      TestPlane expectedDistances = distances, expectedLabels = labels;
      if (c.rows == 0 || c.columns == 0) continue;
      const Walk::Call call = walk.call(distances);
      d.routine(actualDistances.First() + call.firstOffset, actualLabels.First() + call.firstOffset, call.lines,
                call.positions, call.lineStep, call.positionStep);
      d.oracle(expectedDistances.First() + call.firstOffset, expectedLabels.First() + call.firstOffset, call.lines,
               call.positions, call.lineStep, call.positionStep);
      SCOPED_TRACE(walk.name);
      if (!test::SamePlanes(actualDistances, expectedDistances, c, "distances") ||
          !test::SamePlanes(actualLabels, expectedLabels, c, "labels"))
        return false;
    }
    return true;
  });
}

INSTANTIATE_TEST_SUITE_P(Select, Propagation, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::string(info.param.name) + "_" + info.param.tier; });

// Lines whose elements share addresses (position steps below the line count,
// distances and labels interleaved): the 256-bit forms give the bytes of the
// 128-bit forms, whose order of steps decides the result there.
TEST(PropagationOverlap, AsTheSse2Forms) {
  if (!GateOpen(Gate::FastAVX2, StartUpFeatures())) GTEST_SKIP() << "no AVX2 on this processor";
  std::mt19937 random(5);
  std::vector<uint8_t> original(1 << 14);
  for (uint8_t& b : original) b = uint8_t(RandomDistance(random, 1));
  uint8_t* const middle = original.data() + 4096;  // every layout stays within 4096 bytes below, 8192 above
  struct Layout {
    int32_t lines, positions, positionStep, labelOffset;
  };
  for (const Layout& l : {Layout{130, 9, 64, 2000}, Layout{70, 5, -40, 1500}, Layout{96, 4, 200, 100},
                          Layout{64, 3, 0, 3000}, Layout{128, 6, 128, 640}})
    for (int elementSize : {1, 2}) {
      std::vector<uint8_t> sse = original, avx = original;
      auto run = [&](std::vector<uint8_t>& bytes, bool wide) {
        uint8_t* const d = bytes.data() + (middle - original.data());
        uint8_t* const lab = d + l.labelOffset * elementSize;
        const int32_t step = l.positionStep * elementSize;
        if (elementSize == 1)
          (wide ? avx2::PropagateLabels8 : sse2::PropagateLabels8)(d, lab, l.lines, l.positions, 1, step);
        else
          (wide ? avx2::PropagateLabels16 : sse2::PropagateLabels16)(reinterpret_cast<uint16_t*>(d),
                                                                      reinterpret_cast<uint16_t*>(lab), l.lines,
                                                                      l.positions, 2, step);
      };
      run(sse, false);
      run(avx, true);
      ASSERT_EQ(sse, avx) << l.lines << " lines, step " << l.positionStep << ", labels at " << l.labelOffset
                          << ", element size " << elementSize;
    }
}

// One line along consecutive elements, and the same values down 16 adjacent
// lines (every line alike), in both depths.
template <class T>
void ExpectSpread(std::vector<T> distances, std::vector<T> labels, std::vector<T> spread, std::vector<T> spreadLabels,
                  void (*routine)(T*, T*, int32_t, int32_t, int32_t, int32_t)) {
  const int32_t n = int32_t(distances.size());
  std::vector<T> d = distances, l = labels;
  routine(d.data(), l.data(), 1, n, 7 * int32_t(sizeof(T)), int32_t(sizeof(T)));
  EXPECT_EQ(d, spread);
  EXPECT_EQ(l, spreadLabels);
  constexpr int32_t kLines = 16;
  std::vector<T> columnsD(size_t(n) * kLines), columnsL(size_t(n) * kLines);
  for (int32_t p = 0; p < n; ++p)
    for (int32_t line = 0; line < kLines; ++line) {
      columnsD[size_t(p * kLines + line)] = distances[size_t(p)];
      columnsL[size_t(p * kLines + line)] = labels[size_t(p)];
    }
  routine(columnsD.data(), columnsL.data(), kLines, n, int32_t(sizeof(T)), kLines * int32_t(sizeof(T)));
  for (int32_t p = 0; p < n; ++p)
    for (int32_t line = 0; line < kLines; ++line) {
      EXPECT_EQ(columnsD[size_t(p * kLines + line)], spread[size_t(p)]) << "line " << line << " position " << p;
      EXPECT_EQ(columnsL[size_t(p * kLines + line)], spreadLabels[size_t(p)]) << "line " << line << " position " << p;
    }
}

TEST(PropagationCases, NamedLines) {
  test::StartedHost();
  ExpectSpread<uint8_t>({5, 0, 0, 9, 0}, {'A', 'B', 'C', 'D', 'E'}, {5, 4, 3, 9, 8}, {'A', 'A', 'A', 'D', 'D'},
                        sse2::PropagateLabels8);
  ExpectSpread<uint8_t>({1, 0, 0}, {7, 8, 9}, {1, 1, 1}, {7, 7, 7}, sse2::PropagateLabels8);
  ExpectSpread<uint8_t>({0, 3}, {7, 8}, {0, 3}, {7, 8}, sse2::PropagateLabels8);
  ExpectSpread<uint8_t>({255, 254, 200}, {1, 2, 3}, {255, 254, 253}, {1, 1, 1}, sse2::PropagateLabels8);
  ExpectSpread<uint16_t>({5, 0, 0, 9, 0}, {10, 11, 12, 13, 14}, {5, 4, 3, 9, 8}, {10, 10, 10, 13, 13},
                         sse2::PropagateLabels16);
  // 32768 is above 32767: a tie takes the spreading label.
  ExpectSpread<uint16_t>({32770, 32768, 32767, 40000}, {1, 2, 3, 4}, {32770, 32769, 32768, 40000}, {1, 1, 1, 4},
                         sse2::PropagateLabels16);
  ExpectSpread<uint16_t>({65535, 0}, {1, 2}, {65535, 65534}, {1, 1}, sse2::PropagateLabels16);
}

TEST(PropagationCases, NothingBelowTwoPositionsOrOneLine) {
  test::StartedHost();
  uint8_t d[2] = {5, 0}, l[2] = {1, 2};
  sse2::PropagateLabels8(d, l, 1, 1, 1, 1);
  sse2::PropagateLabels8(d, l, 0, 2, 1, 1);
  sse2::PropagateLabels8(d, l, -3, 2, 1, 1);
  EXPECT_EQ(d[1], 0);
  EXPECT_EQ(l[1], 2);
}

}  // namespace
}  // namespace fennick
