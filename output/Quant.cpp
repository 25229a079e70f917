/*
 * Reduces a set of counted colours to a small palette. QuantizePalette checks its input and hands
 * it to a Quantizer, which turns the colours into Luv records, keeps clusters as ranges over that
 * one array and grows leaves from a single root. SplitCluster works out a leaf's best split ahead
 * of time; Run then carries out the prepared split of highest gain, so a leaf has to pass through
 * SplitCluster before it can be chosen. At the end LuvToColor turns the mean of each leaf back
 * into a colour, using the inverse of the matrix behind ColorToLuv.
 */
#include "output/Quant.h"

#include "model/Numbers.h"
#include "output/RGBAbitmap.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The u', v' and Y of white. RgbToLuv subtracts the same u' and v', so changing them on one side
// alone would tint the colours on their way back.
constexpr double WhiteU = 0.20090731978;
constexpr double WhiteV = 0.46079066396;
constexpr double WhiteY = 100.0;

using Matrix = std::array<std::array<double, 3>, 3>;

// Byte values to XYZ, the matrix of RgbToLuv.
constexpr Matrix RgbToXyz = {{{0.2380364, 0.06801904, 0.07865542},
                              {0.11724181, 0.22996913, 0.04494595},
                              {-9.629835e-21, 0.025912015, 0.43822303}}};

// Divides the adjugate by the determinant, so m must not be singular. Cofactors sit transposed:
// r[0][1] is built from rows 0 and 2 of m, not from rows 1 and 2.
Matrix Inverse(const Matrix& m) {
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  Matrix r{};
  r[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
  r[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
  r[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
  r[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
  r[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
  r[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
  r[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
  r[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
  r[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
  return r;
}

// Inverted on the first call and kept, so LuvToColor does not repeat the work for each palette
// entry.
const Matrix& XyzToRgb() {
  static const Matrix inverse = Inverse(RgbToXyz);
  return inverse;
}

// The limits are tested before the cast because converting a double outside the byte range is
// undefined. Below 255 rounding cannot leave the range: 254.5 gives 254 and 254.6 gives 255.
std::uint8_t ComponentByte(double value) {
  if (!(value > 0.0)) return 0;  // also NaN: a mean outside the gamut
  if (value >= 255.0) return 255;
  return static_cast<std::uint8_t>(RoundHalfEven(value));
}

struct Record {
  float L, u, v;
  float projection;
  std::int32_t count;
};

// Free slots can be handed out again. Reserved marks a child of a prepared split that is not yet
// part of the result. Leaf and FinalLeaf are the current clusters; a FinalLeaf is no longer
// considered for splitting.
enum NodeState : std::uint8_t { Free = 0, Reserved = 1, Leaf = 2, FinalLeaf = 3 };

struct Node {
  std::int32_t first = 0;
  std::int32_t number = 0;
  double N = 0;  // pixel count
  double L = 0, u = 0, v = 0;
  double error = 0;
  double gain = 0;
  NodeState state = Free;
  std::int32_t left = -1, right = -1;
};

// Records are reordered only inside a cluster's own range, so the leaves' ranges stay disjoint and
// together cover all records. An object serves one Run, which does not reset the nodes above the
// root.
class Quantizer {
 public:
  // There are at most n leaves, each with up to two reserved children, so 4n nodes suffice. The
  // vector never grows, which keeps Node references valid across ReserveNode.
  Quantizer(const std::uint32_t* colors, const std::int32_t* counts, std::size_t n)
      : records_(n), nodes_(n > 0 ? 4 * n : 8) {
    for (std::size_t i = 0; i < n; ++i) {
      const QuantLuv luv = ColorToLuv(colors[i]);
      records_[i] = Record{luv.L, luv.u, luv.v, 0.0f, std::max<std::int32_t>(counts[i], 1)};
    }
  }

  std::vector<std::uint32_t> Run(int maxColors) {
    Node& root = nodes_[0];
    root.first = 0;
    root.number = static_cast<std::int32_t>(records_.size());
    root.state = Leaf;
    used_ = 1;
    ClusterStats(root);
    root.error = ClusterError(root);
    int leaves = 1;
    if (leaves < maxColors) SplitCluster(0);
    while (leaves < maxColors) {
      int chosen = -1;
      // On equal gain the lowest index wins. If no leaf has a positive gain left, the loop ends
      // early and the palette has fewer than maxColors entries.
      for (int k = 0; k < used_; ++k) {
        if (nodes_[k].state == Leaf && nodes_[k].gain > 0 &&
            (chosen < 0 || nodes_[k].gain > nodes_[chosen].gain))
          chosen = k;
      }
      if (chosen < 0) break;
      Node& node = nodes_[chosen];
      node.state = Free;
      // Copied out first: the parent's slot is now Free, and the SplitCluster calls below may
      // reset and reuse it.
      const int left = node.left, right = node.right;
      nodes_[left].state = Leaf;
      nodes_[right].state = Leaf;
      ++leaves;
      // Once the limit is reached no further split will be chosen, so none is prepared.
      if (leaves < maxColors) {
        SplitCluster(left);
        SplitCluster(right);
      }
    }
    // Gather the leaves into nodes 0 .. leaves - 1, each gap taking the leaf of the highest index.
    int last = used_ - 1;
    // For two colours the root in node 0 is Free and the leaves are 1 and 2. Node 0 takes leaf 2
    // and node 1 stays, so the palette lists the right cluster before the left one.
    for (int i = 0; i < leaves; ++i) {
      if (IsLeaf(nodes_[i])) continue;
      while (last > i && !IsLeaf(nodes_[last])) --last;
      nodes_[i] = nodes_[last];
      nodes_[last].state = Free;
      --last;
    }
    std::vector<std::uint32_t> palette;
    palette.reserve(std::size_t(leaves));
    for (int i = 0; i < leaves; ++i) {
      const Node& node = nodes_[i];
      palette.push_back(LuvToColor(QuantLuv{float(node.L), float(node.u), float(node.v)}));
    }
    return palette;
  }

 private:
  static bool IsLeaf(const Node& node) { return node.state == Leaf || node.state == FinalLeaf; }

  // Needed for the root only; SplitCluster derives the children's means from its running sums.
  void ClusterStats(Node& node) const {
    double N = 0, L = 0, u = 0, v = 0;
    for (int i = node.first; i < node.first + node.number; ++i) {
      const Record& r = records_[i];
      N += r.count;
      L += double(r.count) * r.L;
      u += double(r.count) * r.u;
      v += double(r.count) * r.v;
    }
    if (N == 0) N = 1;
    node.N = N;
    node.L = L / N;
    node.u = u / N;
    node.v = v / N;
  }

  // N × the count-weighted squared distances to the mean: large clusters weigh twice.
  double ClusterError(const Node& node) const {
    double sum = 0;
    for (int i = node.first; i < node.first + node.number; ++i) {
      const Record& r = records_[i];
      const double dL = r.L - node.L, du = r.u - node.u, dv = r.v - node.v;
      sum += r.count * (dL * dL + du * du + dv * dv);
    }
    // Two records at L 0 and 10 with count 1 have mean 5 and sum 50, giving 2 × 50 = 100. With
    // count 2 each it is 4 × 100 = 400.
    return node.N * sum;
  }

  // Builds the count-weighted covariance matrix, as mean of products minus product of means, and
  // diagonalises it. The diagonal then holds the variances and the columns of vectors the matching
  // unit axes. Needs the node's N and mean to be set.
  std::array<double, 3> PrincipalAxis(const Node& node) const {
    double a[3][3] = {};
    for (int i = node.first; i < node.first + node.number; ++i) {
      const Record& r = records_[i];
      const double c[3] = {r.L, r.u, r.v};
      for (int p = 0; p < 3; ++p)
        for (int q = 0; q < 3; ++q) a[p][q] += r.count * c[p] * c[q];
    }
    const double mean[3] = {node.L, node.u, node.v};
    for (int p = 0; p < 3; ++p)
      for (int q = 0; q < 3; ++q) a[p][q] = a[p][q] / node.N - mean[p] * mean[q];
    double vectors[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Cyclic Jacobi rotations.
    for (int sweep = 0; sweep < 25; ++sweep) {
      if (a[0][1] == 0 && a[0][2] == 0 && a[1][2] == 0) break;
      for (int p = 0; p < 2; ++p) {
        for (int q = p + 1; q < 3; ++q) {
          if (a[p][q] == 0) continue;
          const double g = 100.0 * std::fabs(a[p][q]);
          const double h = a[q][q] - a[p][p];
          double t;
          // When the off-diagonal entry is too small to change h in a double, the quotient is
          // accurate enough. h cannot be 0 here, since g is positive. Otherwise t is the smaller
          // root of t² + 2·theta·t − 1 = 0, which limits the turn to 45 degrees; equal diagonal
          // entries give theta 0 and t 1.
          if (std::fabs(h) + g == std::fabs(h)) {
            t = a[p][q] / h;
          } else {
            const double theta = 0.5 * h / a[p][q];
            t = 1.0 / (std::fabs(theta) + std::sqrt(1.0 + theta * theta));
            if (theta < 0) t = -t;
          }
          const double c = 1.0 / std::sqrt(1 + t * t);
          const double s = t * c;
          const double tau = s / (1.0 + c);
          const double apq = a[p][q];
          a[p][p] -= t * apq;
          a[q][q] += t * apq;
          a[p][q] = a[q][p] = 0;
          for (int r = 0; r < 3; ++r) {
            if (r == p || r == q) continue;
            // Both old values are saved because each of the two updates needs them.
            const double arp = a[r][p], arq = a[r][q];
            a[r][p] = a[p][r] = arp - s * (arq + arp * tau);
            a[r][q] = a[q][r] = arq + s * (arp - arq * tau);
          }
          for (int r = 0; r < 3; ++r) {
            const double vrp = vectors[r][p], vrq = vectors[r][q];
            vectors[r][p] = vrp - s * (vrq + vrp * tau);
            vectors[r][q] = vrq + s * (vrp - vrq * tau);
          }
        }
      }
    }
    int largest = 0;
    for (int k = 1; k < 3; ++k)
      if (a[k][k] > a[largest][largest]) largest = k;
    return {vectors[0][largest], vectors[1][largest], vectors[2][largest]};
  }

  // Hands out the lowest free slot with its old contents cleared, and raises used_ so that the
  // scans in Run reach it.
  int ReserveNode() {
    for (int k = 0; k < static_cast<int>(nodes_.size()); ++k) {
      if (nodes_[k].state == Free) {
        nodes_[k] = Node{};
        nodes_[k].state = Reserved;
        used_ = std::max(used_, k + 1);
        return k;
      }
    }
    return -1;
  }

  // Prepares the split of leaf k without carrying it out: k stays a Leaf, its children stay
  // Reserved, and only links and gain are stored. Where no split is possible k becomes a FinalLeaf
  // and holds no children.
  void SplitCluster(int k) {
    if (nodes_[k].number <= 1) {
      nodes_[k].state = FinalLeaf;
      return;
    }
    const int left = ReserveNode();
    const int right = ReserveNode();
    if (left < 0 || right < 0) {  // cannot happen: at most 3 nodes per leaf are in use
      if (left >= 0) nodes_[left].state = Free;
      nodes_[k].state = FinalLeaf;
      return;
    }
    Node& node = nodes_[k];
    const std::array<double, 3> axis = PrincipalAxis(node);
    const auto begin = records_.begin() + node.first;
    const auto end = begin + node.number;
    for (auto it = begin; it != end; ++it)
      it->projection = static_cast<float>(it->L * axis[0] + it->u * axis[1] + it->v * axis[2]);
    std::sort(begin, end, [](const Record& a, const Record& b) { return a.projection < b.projection; });

    const double T[3] = {node.N * node.L, node.N * node.u, node.N * node.v};
    double Nl = 0, S[3] = {0, 0, 0};
    double bestScore = 0, bestNl = 0, bestS[3] = {0, 0, 0};
    int bestSplit = -1;
    // Tries each cut along the axis, leaving out the last record so that the right side is not
    // empty. The total of squares is fixed, so the highest score means the smallest summed squared
    // distance to the two means. For L 0 and 10 with count 1, the only cut scores 0/1 + 100/1 =
    // 100.
    for (int i = node.first; i < node.first + node.number - 1; ++i) {
      const Record& r = records_[i];
      Nl += r.count;
      S[0] += r.count * double(r.L);
      S[1] += r.count * double(r.u);
      S[2] += r.count * double(r.v);
      const double Nr = node.N - Nl;
      if (Nr <= 0) break;
      const double D[3] = {T[0] - S[0], T[1] - S[1], T[2] - S[2]};
      const double score = (S[0] * S[0] + S[1] * S[1] + S[2] * S[2]) / Nl +
                           (D[0] * D[0] + D[1] * D[1] + D[2] * D[2]) / Nr;
      if (score > bestScore) {
        bestScore = score;
        bestSplit = i;
        bestNl = Nl;
        std::copy_n(S, 3, bestS);
      }
    }
    // Reached when no cut scores above 0, as when all records lie at the origin. Both slots go
    // back, or they would stay Reserved for good.
    if (bestSplit < 0) {
      nodes_[left].state = Free;
      nodes_[right].state = Free;
      node.state = FinalLeaf;
      return;
    }
    Node& l = nodes_[left];
    l.first = node.first;
    // bestSplit is the last index of the left part: first 4 and bestSplit 6 give records 4 to 6,
    // hence 3.
    l.number = bestSplit - node.first + 1;
    l.N = bestNl > 0 ? bestNl : 1;
    l.L = bestS[0] / l.N;
    l.u = bestS[1] / l.N;
    l.v = bestS[2] / l.N;
    l.error = ClusterError(l);
    Node& r = nodes_[right];
    r.first = bestSplit + 1;
    r.number = node.first + node.number - r.first;
    r.N = node.N - bestNl;
    r.L = (T[0] - bestS[0]) / r.N;
    r.u = (T[1] - bestS[1]) / r.N;
    r.v = (T[2] - bestS[2]) / r.N;
    r.error = ClusterError(r);
    node.left = left;
    node.right = right;
    node.gain = node.error - l.error - r.error;
  }

  std::vector<Record> records_;
  std::vector<Node> nodes_;
  int used_ = 0;  // nodes from here on were never used
};

}  // namespace

QuantLuv ColorToLuv(std::uint32_t color) {
  // The mask matters because RgbToLuv gives a colour of transparency 255 a fixed value, whatever
  // its red, green and blue.
  const LuvColor luv = RgbToLuv(color & 0x00FFFFFFu);
  return {luv.L, luv.u, luv.v};
}

std::uint32_t LuvToColor(const QuantLuv& luv) {
  const double L = luv.L;
  // Also keeps the divisions by 13 L below away from zero.
  if (!(L > 0.0)) return MakeColor(0, 0, 0);
  // Both branches undo those of RgbToLuv; they meet at 0.008856 × 903 = 7.996968. L = 50 takes the
  // cube: 100 × (66 / 116)³, about 18.42.
  const double Y = L <= 7.996968 ? WhiteY * L / 903.0 : WhiteY * std::pow((L + 16.0) / 116.0, 3.0);
  // D stands for X + 15Y + 3Z. It follows from v' = 9Y / D, then X from u' = 4X / D, and Z is what
  // remains.
  const double D = 9.0 * Y / (luv.v / (13.0 * L) + WhiteV);
  const double X = D * (luv.u / (13.0 * L) + WhiteU) / 4.0;
  const double Z = (D - 15.0 * Y - X) / 3.0;
  const Matrix& m = XyzToRgb();
  const double xyz[3] = {X, Y, Z};
  std::uint8_t rgb[3];
  for (int c = 0; c < 3; ++c)
    rgb[c] = ComponentByte(m[c][0] * xyz[0] + m[c][1] * xyz[1] + m[c][2] * xyz[2]);
  return MakeColor(rgb[0], rgb[1], rgb[2]);
}

std::vector<std::uint32_t> QuantizePalette(const std::uint32_t* colors, const std::int32_t* counts,
                                           std::size_t colorCount, int maxColors) {
  // Tested before the Quantizer is built, because its constructor reads both arrays.
  if (colorCount == 0 || !colors || !counts) return {MakeColor(0, 0, 0)};
  Quantizer quantizer(colors, counts, colorCount);
  return quantizer.Run(std::max(maxColors, 1));
}
