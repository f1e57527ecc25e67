/*
 * Builds an engine's parameter records from its table rows, picking the ParamInfo factory that
 * fits each row's kind.
 */
#include "synths/param_row.h"

#include <string>
#include <utility>

namespace lr8::synths {

std::vector<ParamInfo> paramTableFromRows(std::span<const ParamRow> rows) {
    std::vector<ParamInfo> table;
    // A row adds at most one record, so this single reservation is enough for the whole table.
    table.reserve(rows.size());
    for (const ParamRow& row : rows) {
        switch (row.kind) {
            case ParamKind::Continuous:
                table.push_back(ParamInfo::continuous(row.id, row.group, row.label, row.controlId, row.defaultValue));
                break;
            case ParamKind::Toggle:
                table.push_back(ParamInfo::toggle(row.id, row.group, row.label, row.controlId, row.defaultValue));
                break;
            case ParamKind::Choice: {
                std::vector<std::string> labels;
                std::vector<double> values;
                // Label and value are pushed together, so the same index in both vectors describes
                // one choice; both start empty for each row and are moved into its record.
                for (const ParamChoice& c : row.choices) {
                    labels.emplace_back(c.label);
                    values.push_back(c.value);
                }
                table.push_back(ParamInfo::choice(row.id, row.group, row.label, row.controlId, row.defaultValue,
                                                  std::move(labels), std::move(values)));
                break;
            }
        }
    }
    return table;
}

}  // namespace lr8::synths
