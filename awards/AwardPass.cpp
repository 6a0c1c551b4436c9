/*
 * Reads a log once and adds the credit of each QSO that passes the filter, band and dates to the
 * tally. The field list is completed before the stream opens, because the stream is built on it.
 * On a read failure `read` stays false, but the tally keeps what was added until then.
 */
#include "awards/AwardPass.h"

#include <vector>

#include "loginput/QsoFilter.h"
#include "loginput/QsoStream.h"

namespace tolvane {
namespace {

// Ignores the case of ASCII letters, so "20M" is "20m".
bool SameBand(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

AwardPassResult CountAwards(const AwardPassJob& job, const AwardTables& tables, AwardTally& tally) {
  AwardPassResult result;
  // The program's field list with the award fields it lacks: the file itself is left as it is.
  FieldTable table;
  ReadFieldList(table, job.programDir, *job.toolkit);
  std::vector<std::string> names;
  // Field indexes start at 1, as FindFieldIndex answers 0 for a name the table lacks.
  for (int i = 1; i <= table.FieldCount(); ++i) names.push_back(table.Name(i));
  for (std::string_view name : AwardFieldNames())
    if (table.FindFieldIndex(name) == 0) names.emplace_back(name);
  // The date and time are added only when a date filter needs them.
  for (std::string_view name : {"QSO_DATE", "TIME_ON"})
    if (job.dates.Active() && table.FindFieldIndex(name) == 0) names.emplace_back(name);
  table.SetNames(std::move(names));

  QsoStream stream(table, job.positions);
  if (!stream.Open(job.log, result.error)) return result;
  const FieldTable& fields = stream.Fields();
  auto index = [&](std::string_view name) { return fields.FindFieldIndex(name); };
  // Looked up once, before the loop, in the stream's own table rather than in `table`.
  const int cqz = index("CQZ"), ituz = index("ITUZ"), state = index("STATE"), cont = index("CONT");
  auto value = [&](int i) { return TrimBlanks(fields.FieldValue(i)); };

  Qso qso;
  while (stream.Next(qso)) {
    ++result.records;
    if (job.filter && !QsoPassesFilter(qso.Band, qso.Mode, qso.Iota, *job.filter)) continue;
    if (!job.band.empty() && !SameBand(qso.Band, job.band)) continue;
    const QsoFieldValues& v = stream.Values();
    if (!job.dates.Passes(QsoInstant(v.QsoDate, v.TimeOn))) continue;
    // These are views, so the credit is worked out before the next record is read.
    AwardFields f{qso.Call,    qso.Band,     v.Dxcc,      value(cqz), value(ituz),   value(state),
                  value(cont), v.GridSquare, v.VuccGrids, v.QslRcvd,  v.LotwQslRcvd, v.EqslQslRcvd};
    tally.Add(CreditOf(f, qso.Position, tables), qso.Band);
    ++result.counted;
  }
  // Next ends the loop on a failure as well as at the end of the log; only this check tells them
  // apart.
  if (stream.Failed()) {
    result.error = stream.ErrorText();
    return result;
  }
  result.read = true;
  return result;
}

}  // namespace tolvane
