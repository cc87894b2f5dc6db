/*
 * Looks up one disc and narrows what was found to a single import item, or to a list to choose
 * from. FindDisc supplies the candidates, ReadDiscForImport sorts them into exact and other ones
 * and picks, and ItemOf turns the pick into an ImportItem. The result holds one item or candidate
 * lines, never both; a failed search ends with a problem and neither.
 */
#include "files/DiscImport.h"

#include <algorithm>

#include "records/DiscLookup.h"

namespace velm {
namespace {

constexpr char kCdTextId[] = "cd-text";

// The candidate list prints this ID and --release is compared with it, so a listed ID can be given
// back as it stands.
std::string IdOf(const DiscCandidate& c) {
  return c.fromCdText ? kCdTextId : c.releaseId;
}

// Every track of the disc: the plan keeps the first twenty, with its note.
ImportItem ItemOf(const DiscCandidate& c, const std::string& place) {
  ImportItem item;
  item.place = place;
  auto value = [&](const std::string& text, const std::string& field) {
    return ImportValue{text, place, field};
  };
  item.firstName = value(c.firstName, "first name");
  item.lastName = value(c.lastName, "last name");
  item.title = value(c.recordTitle, "title");
  item.category = value(c.category, "category");
  for (std::size_t k = 0; k < c.tracks.size(); ++k)
    item.tracks.push_back(value(c.tracks[k], "track " + std::to_string(k + 1)));
  return item;
}

}  // namespace

DiscImportChoice ReadDiscForImport(const DiscImportRequest& request) {
  DiscImportChoice choice;
  ImportSource& source = choice.source;
  DiscSearch search;
  search.source = request.source;
  search.offline = request.offline;
  DiscFindings found = FindDisc(search);
  if (!found.problem.empty()) {
    source.problems.push_back(found.problem);
    return choice;
  }
  const std::string place = "disc " + found.discId;
  std::vector<const DiscCandidate*> exact, others;
  for (const DiscCandidate& c : found.candidates)
    (c.fromCdText || c.approximate ? others : exact).push_back(&c);

  const DiscCandidate* chosen = nullptr;
  std::vector<const DiscCandidate*> listed;
  if (!request.releaseId.empty()) {
    for (const DiscCandidate& c : found.candidates)
      if (IdOf(c) == request.releaseId) chosen = &c;
    if (!chosen) {
      source.problems.push_back(place + ": no candidate has the release ID " + request.releaseId);
      for (const DiscCandidate& c : found.candidates) listed.push_back(&c);
    }
  } else if (exact.size() == 1) {
    chosen = exact.front();
  } else if (!exact.empty()) {
    listed = exact;
  } else if (others.size() == 1 && others.front()->fromCdText) {
    // CD-TEXT is taken without being asked for only when it is the sole candidate; a single
    // approximate release is listed, not chosen.
    chosen = others.front();
  } else {
    listed = others;
  }
  if (!found.lookupNote.empty()) source.warnings.push_back(place + ": " + found.lookupNote);
  if (chosen) {
    source.items.push_back(ItemOf(*chosen, place));
    return choice;
  }
  // A release ID that matched nothing has already left a problem, so this message is kept for a
  // disc without any candidate.
  if (listed.empty() && source.problems.empty()) {
    source.problems.push_back(place + ": nothing is known of the disc (no CD-TEXT" +
                              std::string(request.offline ? ", offline" : "") + ")");
  }
  for (const DiscCandidate* c : listed)
    choice.candidates.push_back(IdOf(*c) + "  " + CandidateLine(*c));
  return choice;
}

}  // namespace velm
