#include "plot/layers/scatter.h"

#include "plot/layers/category_mapping.h"
#include "plot/layers/numeric_column.h"
#include "plot/resolve/resolve_error.h"
#include "plot/resolve/value_parsers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <span>
#include <typeinfo>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t kJitterSaltX = 0xEFB43B70u;
constexpr std::uint32_t kJitterSaltY = 0x432B0C56u;

// Row j's offset within a jitter band of full width amount: a hash of the row
// (lowbias32), so the same data always gives the same picture.
float jitterOffset(std::uint32_t row, std::uint32_t salt, float amount) {
    if (amount == 0) return 0;
    std::uint32_t h = row ^ ((row << 6) + (row >> 2) + salt);
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return (static_cast<float>(h & 0xFFFFFFu) / 16777215.0f - 0.5f) * amount;
}

struct AxisPlacement {
    const AxisDomain& domain;
    const RectF& rect;
    bool invert = false;
    float jitter = 0;
};

// One pass over one column: the axis mapping plus the row's jitter, added in
// float after the rectangle origin, handed to store(row, coordinate). With sum,
// also returns the column's sum in row order (the mean point's), else 0.
template <bool Horizontal, typename Store>
double placeAxis(const DataView& view, const std::string& path, const AxisPlacement& axis, bool sum,
                 const Store& store) {
    const std::uint32_t salt = Horizontal ? kJitterSaltX : kJitterSaltY;
    double total = 0;
    // Inlined into the loop of each element type: called per row, it cost as much
    // as the mapping itself.
    forEachNumericValue(view, path, [&](std::size_t row, double value) __attribute__((always_inline)) {
        const float offset = jitterOffset(static_cast<std::uint32_t>(row), salt, axis.jitter);
        store(row, mapAxisValue(value, axis.domain, axis.rect, Horizontal, axis.invert) + offset);
        if (sum) total += value;
    });
    return total;
}

// A row's bin categories, 0 where the mapping is not bins (its extent is then 1).
struct CategoryColumns {
    const std::uint32_t* color = nullptr;
    const std::uint32_t* size = nullptr;
    const std::uint32_t* label = nullptr;
    std::uint64_t colorCount = 1;
    std::uint64_t sizeCount = 1;
    std::uint64_t labelCount = 1;

    std::array<std::uint32_t, 3> key(std::size_t row) const {
        return {color ? color[row] : 0u, size ? size[row] : 0u, label ? label[row] : 0u};
    }

    // The key's position in a table over every possible key.
    std::size_t tableIndex(std::size_t row) const {
        const auto [c, s, l] = key(row);
        return static_cast<std::size_t>(c + colorCount * (s + sizeCount * l));
    }
};

// Rows grouped by their category triple, groups numbered in the order of their
// first row. With a table over every possible triple (no larger than the rows,
// or 65536 entries) a row's group is looked up again when wanted; otherwise it
// is stored per row.
struct RowGroups {
    CategoryColumns columns;
    std::vector<std::uint32_t> firstRow;    // per group
    std::vector<std::uint32_t> rowCount;    // per group
    std::vector<std::uint32_t> groupOfKey;  // by table index, with the table
    std::vector<std::uint32_t> groupOfRow;  // without it

    std::uint32_t of(std::size_t row) const {
        return groupOfRow.empty() ? groupOfKey[columns.tableIndex(row)] : groupOfRow[row];
    }
};

struct KeyHash {
    std::size_t operator()(const std::array<std::uint32_t, 3>& key) const {
        std::uint64_t h = key[0];
        h = (h * 0x9E3779B97F4A7C15ull) ^ key[1];
        h = (h * 0x9E3779B97F4A7C15ull) ^ key[2];
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

RowGroups groupRows(const CategoryColumns& columns, std::size_t rowCount) {
    constexpr std::uint32_t unseen = std::numeric_limits<std::uint32_t>::max();
    RowGroups groups;
    groups.columns = columns;
    const auto groupOf = [&](std::uint32_t& slot, std::size_t row) {
        if (slot == unseen) {
            slot = static_cast<std::uint32_t>(groups.firstRow.size());
            groups.firstRow.push_back(static_cast<std::uint32_t>(row));
            groups.rowCount.push_back(0);
        }
        ++groups.rowCount[slot];
        return slot;
    };
    const std::uint64_t tableLimit = std::max<std::uint64_t>(rowCount, 65536);
    const bool dense = columns.colorCount <= tableLimit && columns.sizeCount <= tableLimit / columns.colorCount &&
                       columns.labelCount <= tableLimit / (columns.colorCount * columns.sizeCount);
    if (dense) {
        groups.groupOfKey.assign(columns.colorCount * columns.sizeCount * columns.labelCount, unseen);
        for (std::size_t row = 0; row < rowCount; ++row) groupOf(groups.groupOfKey[columns.tableIndex(row)], row);
    } else {
        groups.groupOfRow.resize(rowCount);
        std::unordered_map<std::array<std::uint32_t, 3>, std::uint32_t, KeyHash> ids;
        for (std::size_t row = 0; row < rowCount; ++row) {
            groups.groupOfRow[row] = groupOf(ids.try_emplace(columns.key(row), unseen).first->second, row);
        }
    }
    return groups;
}

// Where placed rows go: in row order, or straight into their groups' positions
// (each reserved to its size). A row comes whole, or as its x and then its y.
struct RowOrderPositions {
    std::vector<PointF> positions;

    void append(std::size_t, PointF point) { positions.push_back(point); }
    void setY(std::size_t row, float y) { positions[row].y = y; }
};

struct GroupedPositions {
    const RowGroups& groups;
    std::vector<std::vector<PointF>> positions;
    std::vector<std::size_t> placedY;  // per group, rows whose y is set

    void append(std::size_t row, PointF point) { positions[groups.of(row)].push_back(point); }
    void setY(std::size_t row, float y) {
        const std::uint32_t g = groups.of(row);
        positions[g][placedY[g]++].y = y;
    }
};

struct PlacedSums {
    double x = 0;
    double y = 0;
};

// Both columns placed into out, and with sum their sums in row order. Two
// columns of doubles (what arrays and number lists give) go in one pass that
// places each row whole; on a value that is not finite each column is read
// again on its own, and the first that fails raises its own message. The
// columns hold the same number of rows.
template <typename Positions>
PlacedSums placeRows(const DataView& xView, const std::string& xPath, const AxisPlacement& xAxis,
                     const DataView& yView, const std::string& yPath, const AxisPlacement& yAxis, bool sum,
                     Positions& out) {
    PlacedSums sums;
    if (*xView.type == typeid(double) && *yView.type == typeid(double) && xView.data != nullptr &&
        yView.data != nullptr) {
        const std::span<const double> xs = xView.as<double>();
        const std::span<const double> ys = yView.as<double>();
        bool bad = false;
        for (std::size_t row = 0; row < xs.size(); ++row) {
            const double x = xs[row];
            const double y = ys[row];
            bad |= !std::isfinite(x) || !std::isfinite(y);
            const auto j = static_cast<std::uint32_t>(row);
            out.append(row, PointF{mapAxisValue(x, xAxis.domain, xAxis.rect, true, xAxis.invert) +
                                       jitterOffset(j, kJitterSaltX, xAxis.jitter),
                                   mapAxisValue(y, yAxis.domain, yAxis.rect, false, yAxis.invert) +
                                       jitterOffset(j, kJitterSaltY, yAxis.jitter)});
            if (sum) {
                sums.x += x;
                sums.y += y;
            }
        }
        if (bad) {
            forEachNumericValue(xView, xPath, [](std::size_t, double) {});
            forEachNumericValue(yView, yPath, [](std::size_t, double) {});
        }
        return sums;
    }
    sums.x = placeAxis<true>(xView, xPath, xAxis, sum, [&](std::size_t row, float x) { out.append(row, PointF{x, 0}); });
    sums.y = placeAxis<false>(yView, yPath, yAxis, sum, [&](std::size_t row, float y) { out.setY(row, y); });
    return sums;
}

struct LayerStyle {
    MarkerShape shape = MarkerShape::Circle;
    Color fill;
    Color stroke;
    float strokeWidth = 0;
    float markerSize = 0;
};

struct LayerMappings {
    ScatterColorMapping color;
    ScatterSizeMapping size;
    ScatterLabelMapping label;

    bool grouped() const {
        return color.mode == MappingMode::Bins || size.mode == MappingMode::Bins || label.present;
    }
};

RowGroups groupRows(const LayerMappings& mappings, std::size_t rowCount) {
    CategoryColumns columns;
    if (mappings.color.mode == MappingMode::Bins) {
        columns.color = mappings.color.indices.data();
        columns.colorCount = mappings.color.colors.size();
    }
    if (mappings.size.mode == MappingMode::Bins) {
        columns.size = mappings.size.indices.data();
        columns.sizeCount = mappings.size.sizes.size();
    }
    if (mappings.label.present) {
        columns.label = mappings.label.indices.data();
        columns.labelCount = mappings.label.shapes.size();
    }
    return groupRows(columns, rowCount);
}

// A group's command whose first row is firstRow, everything but its positions
// and its per-row fills and sizes; rows reserves those.
MarkersCommand groupCommand(const LayerStyle& style, const LayerMappings& mappings, std::size_t firstRow,
                            std::size_t rows) {
    MarkersCommand command;
    command.shape = mappings.label.present ? mappings.label.shapes[mappings.label.indices[firstRow]] : style.shape;
    command.stroke = style.stroke;
    command.strokeWidth = style.strokeWidth;
    command.fills.clear();
    command.sizes.clear();
    const ScatterColorMapping& color = mappings.color;
    const ScatterSizeMapping& size = mappings.size;
    if (color.mode == MappingMode::Contiguous) {
        command.fills.reserve(rows);
    } else {
        command.fills.push_back(color.mode == MappingMode::Bins ? color.colors[color.indices[firstRow]] : style.fill);
    }
    if (size.mode == MappingMode::Contiguous) {
        command.sizes.reserve(rows);
    } else {
        command.sizes.push_back(size.mode == MappingMode::Bins ? size.sizes[size.indices[firstRow]] : style.markerSize);
    }
    return command;
}

// One group of every row: the row-order vectors are taken whole.
std::vector<MarkersCommand> wholeGroup(const LayerStyle& style, std::vector<PointF>& positions,
                                       LayerMappings& mappings) {
    MarkersCommand command = groupCommand(style, mappings, 0, 0);
    command.positions = std::move(positions);
    if (mappings.color.mode == MappingMode::Contiguous) command.fills = std::move(mappings.color.colors);
    if (mappings.size.mode == MappingMode::Contiguous) command.sizes = std::move(mappings.size.sizes);
    std::vector<MarkersCommand> single;  // not an initializer list, which would copy
    single.reserve(2);                   // room for the mean point
    single.push_back(std::move(command));
    return single;
}

// The groups' commands around the positions already placed in them, with each
// row's contiguous colour and size appended to its group in row order.
std::vector<MarkersCommand> finishGroups(const LayerStyle& style, const LayerMappings& mappings,
                                         const RowGroups& groups, std::vector<std::vector<PointF>>& positions,
                                         std::size_t rowCount) {
    std::vector<MarkersCommand> markers;
    markers.reserve(positions.size() + 1);  // room for the mean point
    for (std::size_t g = 0; g < positions.size(); ++g) {
        markers.push_back(groupCommand(style, mappings, groups.firstRow[g], groups.rowCount[g]));
        markers.back().positions = std::move(positions[g]);
    }
    const bool perRowColor = mappings.color.mode == MappingMode::Contiguous;
    const bool perRowSize = mappings.size.mode == MappingMode::Contiguous;
    if (perRowColor || perRowSize) {
        for (std::size_t row = 0; row < rowCount; ++row) {
            MarkersCommand& command = markers[groups.of(row)];
            if (perRowColor) command.fills.push_back(mappings.color.colors[row]);
            if (perRowSize) command.sizes.push_back(mappings.size.sizes[row]);
        }
    }
    return markers;
}

}  // namespace

ResolvedLayer resolveScatterLayer(const LayerContext& context) {
    const auto& [layer, bound, ir, xDomain, yDomain, xAxis, yAxis, dataRect, path] = context;
    ResolvedLayer result{bound.zIndex, bound.opacity, ScatterGeometry{}};
    if (bound.datasetIndex >= ir.datasets.size()) {
        throwResolveFailure("scatter dataset index out of range at " + path);
    }
    const BoundDataset& dataset = ir.datasets[bound.datasetIndex];
    const std::size_t rowCount = dataset.rowCount;
    if (rowCount == 0) return result;
    if (bound.xField >= dataset.fields.size() || bound.yField >= dataset.fields.size()) {
        throwResolveFailure("scatter x/y field index out of range at " + path);
    }
    const DataView& xView = dataset.fields[bound.xField];
    const DataView& yView = dataset.fields[bound.yField];
    if (xView.kind != DataKind::Number || yView.kind != DataKind::Number) {
        throwResolveError("scatter x/y fields must be numeric", path);
    }

    const std::string xPath = path + ".mapping.x.field";
    const std::string yPath = path + ".mapping.y.field";
    if (xView.count != rowCount || yView.count != rowCount) {
        forEachNumericValue(xView, xPath, [](std::size_t, double) {});
        forEachNumericValue(yView, yPath, [](std::size_t, double) {});
        throwResolveError("scatter x/y field size mismatch", path);
    }

    // The mappings run first, so that each position can be placed straight into
    // its group; a failure of theirs is raised where their step comes, after the
    // columns and the style are checked.
    LayerMappings mappings;
    std::exception_ptr mappingFailure;
    try {
        if (bound.colorField) mappings.color = mapScatterColor(path, layer, dataset, *bound.colorField, rowCount);
        if (bound.sizeField) mappings.size = mapScatterSize(path, layer, dataset, *bound.sizeField, rowCount);
        if (bound.labelField) mappings.label = mapScatterLabel(path, layer, dataset, *bound.labelField);
    } catch (...) {
        mappingFailure = std::current_exception();
    }

    // Positions are placed while the columns are read and checked: placing fails
    // in nothing else, so no later check is overtaken.
    const ScatterStatsSpec& stats = layer.scatterStats;
    const AxisPlacement xPlacement{xDomain, dataRect, xAxis.invert, layer.scatterConfig.jitterX};
    const AxisPlacement yPlacement{yDomain, dataRect, yAxis.invert, layer.scatterConfig.jitterY};
    std::optional<RowGroups> groups;
    if (!mappingFailure && mappings.grouped()) groups = groupRows(mappings, rowCount);
    RowOrderPositions rowOrder;  // one group
    std::optional<GroupedPositions> grouped;
    PlacedSums sums;
    if (groups) {
        grouped.emplace(GroupedPositions{*groups, {}, {}});
        grouped->positions.resize(groups->firstRow.size());
        grouped->placedY.assign(groups->firstRow.size(), 0);
        for (std::size_t g = 0; g < groups->firstRow.size(); ++g) grouped->positions[g].reserve(groups->rowCount[g]);
        sums = placeRows(xView, xPath, xPlacement, yView, yPath, yPlacement, stats.showMeanPoint, *grouped);
    } else {
        rowOrder.positions.reserve(rowCount);
        sums = placeRows(xView, xPath, xPlacement, yView, yPath, yPlacement, stats.showMeanPoint, rowOrder);
    }

    const ScatterStyleSpec& styleSpec = layer.scatterStyle;
    LayerStyle style;
    style.shape = parseMarkerShape(styleSpec.markerShape, path + ".style.markerShape");
    style.fill = parseColor(styleSpec.fillColor, path + ".style.fillColor");
    style.stroke = parseColor(styleSpec.strokeColor, path + ".style.strokeColor");
    if (styleSpec.markerSize < 0) {
        throwResolveError("scatter marker size must be non-negative", path + ".style.markerSize");
    }
    style.markerSize = styleSpec.markerSize;
    style.strokeWidth = styleSpec.strokeWidth;
    if (mappingFailure) std::rethrow_exception(mappingFailure);

    std::vector<MarkersCommand> markers = groups ? finishGroups(style, mappings, *groups, grouped->positions, rowCount)
                                                 : wholeGroup(style, rowOrder.positions, mappings);
    if (stats.showMeanPoint) {
        MarkersCommand mean;
        mean.shape = parseMarkerShape(stats.meanPointShape, path + ".stats.meanPointShape");
        mean.stroke = parseColor(stats.meanPointStrokeColor, path + ".stats.meanPointStrokeColor");
        mean.strokeWidth = stats.meanPointStrokeWidth;
        mean.fills = {parseColor(stats.meanPointColor, path + ".stats.meanPointColor")};
        mean.sizes = {stats.meanPointSize};
        const double meanX = columnMean(xView, xPath, sums.x);
        const double meanY = columnMean(yView, yPath, sums.y);
        mean.positions = {PointF{mapAxisValue(meanX, xDomain, dataRect, true, xAxis.invert),
                                 mapAxisValue(meanY, yDomain, dataRect, false, yAxis.invert)}};
        markers.push_back(std::move(mean));
    }
    std::get<ScatterGeometry>(result.geometry).markers = std::move(markers);
    return result;
}
