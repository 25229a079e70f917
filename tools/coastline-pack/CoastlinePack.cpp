// coastline-pack: makes the map's built-in coastline data from shorelines.
//   coastline-pack INPUT OUTPUT.map        reads the input, encodes it and writes the data
//                                          file. The input is either
//                                          - shoreline pieces as `gmt coast -W -M` writes
//                                            them: segments headed by "> ... Level N" lines,
//                                            then "longitude latitude" lines; the pieces are
//                                            joined into rings, each of the level its
//                                            header gives (1 land to 4 ponds); or
//                                          - TopoJSON (the file starts with "{"): the
//                                            polygons of every object of the topology
//                                            (quantised, delta-coded arcs), their levels by
//                                            containment
//   coastline-pack --stats FILE.map        decodes a data file and prints its figures
// Both print per layer the curves and steps, the total size and the longest curve; the
// encoding also prints the largest distance of a decoded point from the source outline.
// Exit 0 on success, 1 when a file cannot be read, written or decoded, 2 for bad usage.
#include "records/GISclasses.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSaveFile>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class ETopologyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The arcs of a topology as points in degrees.
std::vector<TGeoRing> ReadArcs(const QJsonObject& topology) {
  double scaleX = 1, scaleY = 1, translateX = 0, translateY = 0;
  const bool quantised = topology.contains("transform");
  if (quantised) {
    const QJsonObject transform = topology.value("transform").toObject();
    const QJsonArray scale = transform.value("scale").toArray();
    const QJsonArray translate = transform.value("translate").toArray();
    if (scale.size() != 2 || translate.size() != 2) throw ETopologyError("the transform needs scale and translate");
    scaleX = scale.at(0).toDouble();
    scaleY = scale.at(1).toDouble();
    translateX = translate.at(0).toDouble();
    translateY = translate.at(1).toDouble();
  }
  std::vector<TGeoRing> arcs;
  for (const QJsonValue& arcValue : topology.value("arcs").toArray()) {
    TGeoRing arc;
    double x = 0, y = 0;
    for (const QJsonValue& pointValue : arcValue.toArray()) {
      const QJsonArray point = pointValue.toArray();
      if (point.size() < 2) throw ETopologyError("an arc has a point without two numbers");
      if (quantised) {
        // Delta-coded: each position adds to the one before.
        x += point.at(0).toDouble();
        y += point.at(1).toDouble();
        arc.push_back({x * scaleX + translateX, y * scaleY + translateY});
      } else {
        arc.push_back({point.at(0).toDouble(), point.at(1).toDouble()});
      }
    }
    arcs.push_back(std::move(arc));
  }
  return arcs;
}

// A ring from arc indexes: ~i is arc i reversed; a following arc's first point is the last
// point of the one before.
TGeoRing ReadRing(const QJsonArray& indexes, const std::vector<TGeoRing>& arcs) {
  TGeoRing ring;
  for (const QJsonValue& value : indexes) {
    const int index = value.toInt();
    const int arcIndex = index >= 0 ? index : ~index;
    if (arcIndex < 0 || arcIndex >= static_cast<int>(arcs.size())) throw ETopologyError("an arc index is out of range");
    TGeoRing arc = arcs[static_cast<std::size_t>(arcIndex)];
    if (index < 0) std::reverse(arc.begin(), arc.end());
    ring.insert(ring.end(), arc.begin() + (ring.empty() || arc.empty() ? 0 : 1), arc.end());
  }
  return ring;
}

void ReadGeometry(const QJsonObject& geometry, const std::vector<TGeoRing>& arcs, std::vector<TGeoPolygon>& polygons) {
  const QString type = geometry.value("type").toString();
  auto polygon = [&](const QJsonArray& rings) {
    TGeoPolygon made;
    for (const QJsonValue& ring : rings) made.push_back(ReadRing(ring.toArray(), arcs));
    if (!made.empty()) polygons.push_back(std::move(made));
  };
  if (type == "GeometryCollection") {
    for (const QJsonValue& inner : geometry.value("geometries").toArray()) ReadGeometry(inner.toObject(), arcs, polygons);
  } else if (type == "Polygon") {
    polygon(geometry.value("arcs").toArray());
  } else if (type == "MultiPolygon") {
    for (const QJsonValue& rings : geometry.value("arcs").toArray()) polygon(rings.toArray());
  }
}

std::vector<TGeoPolygon> ReadTopology(const QByteArray& text, const char* path) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(text, &error);
  if (document.isNull()) throw ETopologyError(std::string(path) + ": " + error.errorString().toStdString());
  const QJsonObject topology = document.object();
  if (topology.value("type").toString() != "Topology") throw ETopologyError(std::string(path) + " is no topology");
  const std::vector<TGeoRing> arcs = ReadArcs(topology);
  std::vector<TGeoPolygon> polygons;
  const QJsonObject objects = topology.value("objects").toObject();
  for (auto it = objects.begin(); it != objects.end(); ++it) ReadGeometry(it.value().toObject(), arcs, polygons);
  return polygons;
}

// Shoreline pieces as `gmt coast -M` writes them. Lines starting with "#" are comments.
std::vector<TLevelledRing> ReadShorePieces(const QByteArray& text, const char* path) {
  std::vector<TLevelledRing> pieces;
  int lineNumber = 0;
  auto fail = [&](const std::string& why) {
    throw ETopologyError(std::string(path) + ":" + std::to_string(lineNumber) + ": " + why);
  };
  for (const QByteArray& rawLine : text.split('\n')) {
    ++lineNumber;
    const QByteArray line = rawLine.trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    if (line.startsWith('>')) {
      const int at = line.indexOf("Level");
      bool number = false;
      const int level = at < 0 ? 0 : line.mid(at + 5).trimmed().split(' ').front().toInt(&number);
      if (!number || level < 1 || level > 4) fail("a segment header without a level from 1 to 4");
      pieces.push_back({level, {}});
      continue;
    }
    const QList<QByteArray> fields = line.simplified().split(' ');
    bool longitudeOk = false, latitudeOk = false;
    const double longitude = fields.size() >= 2 ? fields.at(0).toDouble(&longitudeOk) : 0;
    const double latitude = fields.size() >= 2 ? fields.at(1).toDouble(&latitudeOk) : 0;
    if (!longitudeOk || !latitudeOk) fail("a point without longitude and latitude");
    if (pieces.empty()) fail("a point before the first segment header");
    pieces.back().ring.push_back({longitude, latitude});
  }
  if (pieces.empty()) throw ETopologyError(std::string(path) + " holds no shoreline segments");
  return pieces;
}

struct TInput {
  std::vector<TLevelledRing> rings;
  int unjoined = -1;  // rings whose pieces did not join up; -1 for TopoJSON
};

TInput ReadInput(const char* path) {
  QFile file(QString::fromLocal8Bit(path));
  if (!file.open(QIODevice::ReadOnly)) throw ETopologyError("cannot open " + std::string(path));
  const QByteArray text = file.readAll();
  TInput input;
  if (!text.trimmed().startsWith('{')) {
    input.unjoined = 0;
    input.rings = JoinShorePieces(ReadShorePieces(text, path), &input.unjoined);
    return input;
  }
  const std::vector<TGeoPolygon> polygons = ReadTopology(text, path);
  const std::vector<int> levels = CoastlineRingLevels(polygons);
  std::size_t ringIndex = 0;
  for (const TGeoPolygon& polygon : polygons)
    for (const TGeoRing& ring : polygon) input.rings.push_back({levels[ringIndex++], ring});
  return input;
}

void PrintLayers(const std::vector<TCoastlineLayerReport>& layers, std::size_t bytes, std::int64_t longest) {
  for (const TCoastlineLayerReport& layer : layers)
    std::printf("layer %-14s %6d curves %9lld steps\n", layer.name.c_str(), layer.curves,
                static_cast<long long>(layer.steps));
  std::printf("size %zu bytes, longest curve %lld steps\n", bytes, static_cast<long long>(longest));
}

int Stats(const char* path) {
  QFile file(QString::fromLocal8Bit(path));
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "coastline-pack: cannot open %s\n", path);
    return 1;
  }
  const QByteArray bytes = file.readAll();
  TGIS set;
  const bool whole = set.LoadFromBytes(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
  std::vector<TCoastlineLayerReport> layers;
  std::int64_t longest = 0;
  for (int i = 0; i + 1 < set.layers.Count(); ++i) {
    const TGISLayer* layer = set.layers.GetItem(i);
    TCoastlineLayerReport report;
    report.name = layer->name;
    for (const TCoastLine* curve : layer->curves) {
      ++report.curves;
      const std::int64_t steps = curve->Count() - (curve->Count() > 1 ? 2 : 1);  // the first point and the closing copy
      report.steps += steps;
      longest = std::max(longest, steps);
    }
    layers.push_back(report);
  }
  PrintLayers(layers, static_cast<std::size_t>(bytes.size()), longest);
  if (!whole) {
    std::fprintf(stderr, "coastline-pack: %s is damaged; decoding stopped before its end\n", path);
    return 1;
  }
  return 0;
}

int Pack(const char* input, const char* output) {
  TInput rings;
  try {
    rings = ReadInput(input);
  } catch (const ETopologyError& error) {
    std::fprintf(stderr, "coastline-pack: %s\n", error.what());
    return 1;
  }
  TCoastlineReport report;
  const std::vector<std::uint8_t> bytes = EncodeCoastlineRings(rings.rings, {}, &report);
  QSaveFile file(QString::fromLocal8Bit(output));
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
          static_cast<qint64>(bytes.size()) ||
      !file.commit()) {
    std::fprintf(stderr, "coastline-pack: cannot write %s\n", output);
    return 1;
  }
  PrintLayers(report.layers, report.bytes, report.longestCurve);
  std::printf("largest distance from the outline %.2f arc-minutes, %d rings smaller than one step left out\n",
              report.largestDistance * 60, report.ringsLeftOut);
  if (rings.unjoined > 0) std::printf("%d rings whose pieces did not join up, closed where they stop\n", rings.unjoined);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--stats") return Stats(argv[2]);
  if (argc == 3 && argv[1][0] != '-') return Pack(argv[1], argv[2]);
  std::fputs("usage: coastline-pack INPUT OUTPUT.map | coastline-pack --stats FILE.map\n", stderr);
  return 2;
}
