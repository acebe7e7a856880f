/*
 * Walks a list of steps with currentHintStep as the cursor. ShowHint places the cursor from where
 * the spins stand now, and NextStep moves it on by one when the step under it passes. Both display
 * through ShowCurrentStep, so the level's isShowedHint has to be set before either can bring up a
 * step.
 */
#include "hints/hint.h"

#include "engine/assets/registry.h"
#include "hints/hint_step.h"
#include "puzzle/level.h"

namespace spinsight {

void Hint::ShowHint() {
  if (listHintStep.empty()) return;
  const int last = static_cast<int>(listHintStep.size()) - 1;
  int lastPassing = -1;
  for (int i = 0; i <= last; ++i) {
    HintStep* step = listHintStep[static_cast<std::size_t>(i)];
    if (!step) continue;
    step->pass = step->Pass();
    if (step->pass) lastPassing = i;
  }
  // A failing or null first step restarts the hint at 0. Otherwise the cursor goes past the last
  // passing step, even over failing ones: with 0 and 2 passing out of five, it lands on 3.
  const HintStep* first = listHintStep.front();
  if (first && first->pass) {
    if (lastPassing == last) {
      currentHintStep = last;  // nothing left to show
      return;
    }
    currentHintStep = lastPassing + 1;
  } else {
    currentHintStep = 0;
  }
  ShowCurrentStep();
}

void Hint::HideHint() {
  for (HintStep* step : listHintStep)
    if (step) step->Hide();
}

void Hint::NextStep() {
  const int last = static_cast<int>(listHintStep.size()) - 1;
  if (currentHintStep < 0 || currentHintStep > last) return;
  HintStep* step = listHintStep[static_cast<std::size_t>(currentHintStep)];
  if (!step) return;
  step->pass = step->Pass();
  if (!step->pass) {
    step->UpdateStep();
    return;
  }
  step->Hide();
  if (currentHintStep < last) {
    ++currentHintStep;
    ShowCurrentStep();
  }
}

void Hint::ShowCurrentStep() {
  const Level* level = Level::Of(*this);
  if (!level || !level->isShowedHint) return;
  if (currentHintStep < 0 || currentHintStep >= static_cast<int>(listHintStep.size())) return;
  if (HintStep* step = listHintStep[static_cast<std::size_t>(currentHintStep)]) step->Show();
}

SPINSIGHT_REGISTER_KIND(Hint) {
  kind.Field("listHintStep", &Hint::listHintStep)
      .Operation("ShowHint", &Hint::ShowHint)
      .Operation("HideHint", &Hint::HideHint)
      .Operation("NextStep", &Hint::NextStep);
}

}  // namespace spinsight
