/*
 * Checks one level by playing it: first a bare tap, then the stored hint, then the positions its
 * turns can reach. Search grows a graph of positions (spin angles plus item state) joined by
 * turns; Summarise walks that graph to count ends and dead ends and to find the shortest win, and
 * TimeSolution plays that win again for its timing. The steps that play share one session and
 * start from a fresh load, and currentState_ tells Search whether the session already stands where
 * the next release needs it.
 */
#include "tools/level_checker/level_search.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <limits>

#include "tools/level_checker/level_session.h"

namespace spinsight::levels {

namespace {

// Release counts in frames; this turns them into seconds at 60 frames a second.
constexpr float kFrameSeconds = 1.0f / 60.0f;
// A level with more positions than this is not a puzzle anyone can hold in mind.
constexpr std::size_t kMaxPositions = 200000;

// Writes one digit per spin, in the session's spin order: quarters 0, 1 and 3 give "013". Quarters
// run from 0 to 3, so no separator is needed.
std::string AnglesKey(const std::vector<int>& angles) {
  std::string key;
  for (int a : angles) key += static_cast<char>('0' + a);
  return key;
}

}  // namespace

// A level that does not load returns at once. A search that fails leaves its error in the report
// and skips the summary, so isWinnable stays false and the counts stay 0, while the tap and hint
// results are kept.
LevelReport LevelSearch::Check(int levelId) {
  const auto started = std::chrono::steady_clock::now();
  LevelReport report;
  report.levelId = levelId;
  levelId_ = levelId;
  // Ids are indexes into the two lists and the maps hold those ids, so all four must be emptied
  // together.
  listPosition_.clear();
  listState_.clear();
  positionByKey_.clear();
  stateByKey_.clear();
  currentState_ = -1;

  std::string error;
  if (!session_.Load(levelId, error)) {
    report.error = error;
    return report;
  }
  report.spinCount = session_.SpinCount();
  report.storedPar = session_.StoredPar();
  for (const std::string& over : session_.DecorationsOverSpins())
    report.decoNote += (report.decoNote.empty() ? "" : "; ") + over;
  CheckTap(report);
  CheckHint(report);
  if (Search(report)) {
    Summarise(report);
    if (report.isWinnable) TimeSolution(report);
  }
  report.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return report;
}

// Releases with no spin turned and compares the item state before and after, so that a release
// which leaves every item as it was does not count as a move.
void LevelSearch::CheckTap(LevelReport& report) {
  std::string error;
  if (!session_.Load(levelId_, error)) return;
  const std::string before = session_.ItemState();
  const Settled settled = session_.Release();
  report.isTapWin = settled.isWon;
  report.isTapLose = settled.isLost;
  report.isTapMove = !settled.isWon && !settled.isLost && session_.ItemState() != before;
}

// Plays the hint's steps in order from a fresh load and stops at the first one that cannot be done
// or that ends the level. The hint counts as winning only when a release really wins.
void LevelSearch::CheckHint(LevelReport& report) {
  std::string error;
  if (!session_.Load(levelId_, error)) return;
  const std::vector<HintMove> steps = session_.HintMoves();
  report.hintSteps = static_cast<int>(steps.size());
  if (steps.empty()) {
    report.hintNote = "the hint has no steps";
    return;
  }
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const HintMove& step = steps[i];
    const std::string at = "step " + std::to_string(i + 1) + ": ";
    if (step.spin < 0) {
      report.hintNote = at + "names no spin of the level";
      return;
    }
    const std::vector<int> from = session_.Angles();
    if (from[static_cast<std::size_t>(step.spin)] == step.quarter) {
      report.hintNote = at + session_.SpinName(step.spin) + " is already at " +
                        std::to_string(step.correctAngle);
      return;
    }
    if (session_.SpinCarriesNothing(step.spin)) {
      report.hintNote = at + session_.SpinName(step.spin) +
                        " carries no item, so the shown hint would pass it by";
      return;
    }
    // AnglesAfterTurn brings a driven neighbour along, so the hint is judged with the same turns
    // as the search.
    session_.SetAngles(session_.AnglesAfterTurn(from, step.spin, step.quarter));
    const Settled settled = session_.Release();
    if (settled.isStuck) {
      report.hintNote = at + "something never stops moving";
      return;
    }
    if (settled.isLost) {
      report.hintNote = at + "the level is lost";
      return;
    }
    if (settled.isWon) {
      report.isHintWin = true;
      // A win before the last step is still a win; the note only tells that steps are left over,
      // as in "won at step 2 of 3".
      if (i + 1 < steps.size())
        report.hintNote = "won at step " + std::to_string(i + 1) + " of " +
                          std::to_string(steps.size());
      return;
    }
  }
  report.hintNote = "all steps done and the level is not won";
}

// Returns the id of an item state, adding it if it is new. A known state keeps its first recipe,
// and the one passed in is dropped: any line that leads there will do for Restore.
int LevelSearch::InternState(const std::string& key, const std::vector<std::vector<int>>& recipe) {
  if (const auto it = stateByKey_.find(key); it != stateByKey_.end()) return it->second;
  const int id = static_cast<int>(listState_.size());
  listState_.push_back({key, recipe, {}, {}});
  stateByKey_.emplace(key, id);
  return id;
}

// Returns the id of a position, adding it if it is new. Only a new undecided position is queued,
// so each one is expanded from its first move just once.
int LevelSearch::InternPosition(const std::vector<int>& angles, int state, Outcome outcome,
                                const std::string& itemKey) {
  std::string key = AnglesKey(angles);
  // Angles "013" in state 5 give "013|5", while a win reached from state 5 gives "013|W|5", so the
  // two can't collide.
  if (outcome == Outcome::None)
    key += '|' + std::to_string(state);
  else
    key += (outcome == Outcome::Win ? "|W|" : "|L|") + itemKey;
  if (const auto it = positionByKey_.find(key); it != positionByKey_.end()) return it->second;
  const int id = static_cast<int>(listPosition_.size());
  listPosition_.push_back({angles, outcome == Outcome::None ? state : -1, outcome, {}});
  positionByKey_.emplace(std::move(key), id);
  // Move 0 means that none of the position's moves has been tried yet. Won and lost positions are
  // not queued, as play ends there.
  if (outcome == Outcome::None)
    listState_[static_cast<std::size_t>(state)].pending.emplace_back(id, 0);
  return id;
}

// Brings the session back to an item state by loading the level and repeating the releases in its
// recipe. None of them may decide the level, because a recipe holds only releases that led to
// undecided states.
bool LevelSearch::Restore(int state, std::string& error) {
  if (!session_.Load(levelId_, error)) return false;
  const ItemStateInfo& info = listState_[static_cast<std::size_t>(state)];
  for (const std::vector<int>& angles : info.recipe) {
    session_.SetAngles(angles);
    const Settled settled = session_.Release(LevelSession::Pace::Search);
    if (settled.isWon || settled.isLost || settled.isStuck) {
      error = "replaying a known line ended differently";
      return false;
    }
  }
  // The whole graph rests on equal releases having equal results, so a mismatch ends the search
  // instead of recording wrong edges.
  if (session_.ItemState() != info.key) {
    error = "replaying a known line reached another position: the level does not play the same "
            "way twice";
    return false;
  }
  currentState_ = state;
  return true;
}

// Expands positions until none is pending. The order follows whatever state the session is in, not
// the number of turns, so the shortest win is left to Summarise.
bool LevelSearch::Search(LevelReport& report) {
  std::string error;
  if (!session_.Load(levelId_, error)) {
    report.error = error;
    return false;
  }
  // The start becomes state 0 and position 0, and Summarise counts its distances from position 0.
  const int startState = InternState(session_.ItemState(), {});
  currentState_ = startState;
  InternPosition(session_.Angles(), startState, Outcome::None, {});
  const int spins = session_.SpinCount();
  const int moves = spins * 4;

  while (true) {
    // Stays in the session's present state while it has work, because any other state costs a
    // reload and a replay. Otherwise the lowest state id with work is taken.
    int state = -1;
    if (currentState_ >= 0 && !listState_[static_cast<std::size_t>(currentState_)].pending.empty())
      state = currentState_;
    else
      for (std::size_t s = 0; s < listState_.size() && state < 0; ++s)
        if (!listState_[s].pending.empty()) state = static_cast<int>(s);
    if (state < 0) break;
    if (state != currentState_ && !Restore(state, error)) {
      report.error = error;
      return false;
    }
    // Tested once per expansion, so the list can pass the limit by the few positions one expansion
    // adds.
    if (listPosition_.size() > kMaxPositions) {
      report.error = "more than " + std::to_string(kMaxPositions) + " positions";
      return false;
    }

    auto& pending = listState_[static_cast<std::size_t>(state)].pending;
    const auto [positionId, firstMove] = pending.front();
    pending.pop_front();
    // A copy, because InternPosition below may grow listPosition_ and move its elements.
    const std::vector<int> from = listPosition_[static_cast<std::size_t>(positionId)].angles;
    for (int m = firstMove; m < moves; ++m) {
      // Moves are numbered four to a spin: move 6 is spin 1 to quarter 2.
      const int spin = m / 4;
      const int quarter = m % 4;
      const std::vector<int> to = session_.AnglesAfterTurn(from, spin, quarter);
      // For a spin that drives a neighbour, the same quarter can still change the neighbour's
      // angle; such a wiggle passes this test and gets 0 degrees.
      if (to == from) continue;
      const int degrees = TurnDegrees(from[static_cast<std::size_t>(spin)], quarter);
      auto& known = listState_[static_cast<std::size_t>(state)].listRelease;
      // Another position of this state was already released at these angles, so its result is
      // reused and the session is left alone.
      if (const auto seen = known.find(AnglesKey(to)); seen != known.end()) {
        listPosition_[static_cast<std::size_t>(positionId)].edges.push_back(
            {seen->second.first, spin, degrees, seen->second.second});
        continue;
      }
      session_.SetAngles(to);
      const Settled settled = session_.Release(LevelSession::Pace::Search);
      if (settled.isStuck) {
        report.error = "something never stops moving";
        return false;
      }
      // Read back after the release, so the child is stored with the angles the spins really have.
      const std::vector<int> after = session_.Angles();
      const Outcome outcome =
          settled.isWon ? Outcome::Win : settled.isLost ? Outcome::Lose : Outcome::None;
      // A won or lost position is told apart by where it came from; the rest by its items.
      const std::string itemKey =
          outcome == Outcome::None ? session_.ItemState() : std::to_string(state);
      int child = -1;
      // A quiet release leaves the items as they were. The session is then still in this state,
      // and the loop can go on without a replay.
      const bool isQuiet =
          outcome == Outcome::None && itemKey == listState_[static_cast<std::size_t>(state)].key;
      if (isQuiet) {
        child = InternPosition(after, state, Outcome::None, {});
      } else if (outcome == Outcome::None) {
        // The recipe to the new state is this state's recipe plus the angles just released at; it
        // is copied because InternState may grow listState_.
        auto recipe = listState_[static_cast<std::size_t>(state)].recipe;
        recipe.push_back(to);
        const int next = InternState(itemKey, recipe);
        child = InternPosition(after, next, Outcome::None, {});
        currentState_ = next;
      } else {
        child = InternPosition(after, -1, outcome, itemKey);
        // After a win or a loss the session fits no item state, so the next expansion has to go
        // through Restore.
        currentState_ = -1;
      }
      listPosition_[static_cast<std::size_t>(positionId)].edges.push_back(
          {child, spin, degrees, settled.frames});
      // The state is looked up by index again, as the calls above may have moved the list's
      // storage.
      listState_[static_cast<std::size_t>(state)].listRelease.emplace(
          AnglesKey(to), std::make_pair(child, settled.frames));
      if (!isQuiet) {
        // The session left this item state; the rest of this position's moves wait.
        if (m + 1 < moves)
          listState_[static_cast<std::size_t>(state)].pending.emplace_front(positionId, m + 1);
        break;
      }
    }
  }
  return true;
}

namespace {

// The positions from which some position with `isGoal` can be reached, walking the edges
// backwards from every goal (the goals themselves included).
template <typename IsGoal>
std::vector<bool> ReachersOf(const std::vector<std::vector<int>>& incoming, IsGoal isGoal) {
  std::vector<bool> reaches(incoming.size(), false);
  std::deque<int> back;
  for (std::size_t p = 0; p < incoming.size(); ++p)
    if (isGoal(p)) {
      reaches[p] = true;
      back.push_back(static_cast<int>(p));
    }
  // A position is marked before it is queued, so cycles end and repeated edges do no harm.
  while (!back.empty()) {
    const int p = back.front();
    back.pop_front();
    for (int q : incoming[static_cast<std::size_t>(p)])
      if (!reaches[static_cast<std::size_t>(q)]) {
        reaches[static_cast<std::size_t>(q)] = true;
        back.push_back(q);
      }
  }
  return reaches;
}

}  // namespace

// Walks breadth first from the start, so the first visit to a position gives its fewest turns.
void LevelSearch::Summarise(LevelReport& report) {
  const std::size_t n = listPosition_.size();
  report.positions = static_cast<int>(n);
  constexpr int kUnseen = std::numeric_limits<int>::max();
  std::vector<int> distance(n, kUnseen);
  std::vector<int> via(n, -1);
  // The pointers stay valid because no edge is added while this method runs.
  std::vector<const Edge*> viaEdge(n, nullptr);
  std::deque<int> queue{0};
  distance[0] = 0;
  while (!queue.empty()) {
    const int p = queue.front();
    queue.pop_front();
    for (const Edge& e : listPosition_[static_cast<std::size_t>(p)].edges) {
      const auto c = static_cast<std::size_t>(e.child);
      if (distance[c] != kUnseen) continue;
      distance[c] = distance[static_cast<std::size_t>(p)] + 1;
      via[c] = p;
      viaEdge[c] = &e;
      queue.push_back(e.child);
    }
  }

  // Which positions can still reach a win.
  std::vector<std::vector<int>> incoming(n);
  for (std::size_t p = 0; p < n; ++p)
    for (const Edge& e : listPosition_[p].edges)
      incoming[static_cast<std::size_t>(e.child)].push_back(static_cast<int>(p));
  int bestWin = -1;
  for (std::size_t p = 0; p < n; ++p) {
    const Outcome o = listPosition_[p].outcome;
    if (o == Outcome::Win) {
      ++report.winPositions;
      // The strict comparison keeps the lowest id among equally near wins.
      if (distance[p] != kUnseen &&
          (bestWin < 0 || distance[p] < distance[static_cast<std::size_t>(bestWin)]))
        bestWin = static_cast<int>(p);
    } else if (o == Outcome::Lose) {
      ++report.losePositions;
    }
  }
  const std::vector<bool> canWin = ReachersOf(
      incoming, [&](std::size_t p) { return listPosition_[p].outcome == Outcome::Win; });
  for (std::size_t p = 0; p < n; ++p)
    if (listPosition_[p].outcome == Outcome::None && !canWin[p]) ++report.deadEnds;
  // And which can reach any end at all, a loss included.
  const std::vector<bool> canEnd = ReachersOf(
      incoming, [&](std::size_t p) { return listPosition_[p].outcome != Outcome::None; });
  // Won and lost positions reach themselves, so only undecided ones are counted, and each of them
  // is a dead end too.
  for (std::size_t p = 0; p < n; ++p)
    if (!canEnd[p]) ++report.stuck;

  report.isWinnable = bestWin >= 0;
  if (!report.isWinnable) return;
  report.fewestTurns = distance[static_cast<std::size_t>(bestWin)];
  std::vector<SolutionTurn> turns;
  listSolutionMove_.clear();
  // Follows the links back from the win to the start, which has no link; both lists come out
  // backwards and are reversed below.
  for (auto p = static_cast<std::size_t>(bestWin); via[p] >= 0;
       p = static_cast<std::size_t>(via[p])) {
    const Edge& e = *viaEdge[p];
    const int from = listPosition_[static_cast<std::size_t>(via[p])]
                         .angles[static_cast<std::size_t>(e.spin)];
    // These seconds come from shortened search releases and are replaced by TimeSolution.
    turns.push_back({session_.SpinName(e.spin), e.degrees,
                     static_cast<float>(e.frames) * kFrameSeconds, {}});
    // Adding 4 keeps the result from going negative: from quarter 0, -90 degrees gives (0 - 1 + 4)
    // % 4 = 3.
    listSolutionMove_.emplace_back(e.spin, (from + (e.degrees / 90) + 4) % 4);
  }
  std::reverse(turns.begin(), turns.end());
  std::reverse(listSolutionMove_.begin(), listSolutionMove_.end());
  report.solution = std::move(turns);
}

// Relies on report.solution and listSolutionMove_ having the same order and length, as Summarise
// leaves them.
void LevelSearch::TimeSolution(LevelReport& report) {
  std::string error;
  if (!session_.Load(levelId_, error)) return;
  Settled settled;
  for (std::size_t i = 0; i < listSolutionMove_.size(); ++i) {
    const auto [spin, quarter] = listSolutionMove_[i];
    const auto before = session_.ItemStates();
    session_.SetAngles(session_.AnglesAfterTurn(session_.Angles(), spin, quarter));
    settled = session_.Release();
    report.solution[i].seconds = static_cast<float>(settled.frames) * kFrameSeconds;
    const auto after = session_.ItemStates();
    for (std::size_t k = 0; k < before.size() && k < after.size(); ++k)
      if (before[k].second != after[k].second) {
        // Keeps the part after the last slash. Without a slash, rfind gives npos, and adding 1
        // wraps to 0, so the whole name stays.
        const std::string& path = after[k].first;
        report.solution[i].listChanged.push_back(path.substr(path.rfind('/') + 1));
      }
  }
  // Only the last release has to win, so only its result is tested.
  if (!settled.isWon) report.error = "its winning line does not win when played again";
}

}  // namespace spinsight::levels
