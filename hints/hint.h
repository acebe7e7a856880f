#pragma once
#include <vector>

#include "engine/core/kind.h"
#include "engine/core/component.h"

namespace spinsight {

class HintStep;

// A level's hint: its steps in the order they are to be done, and the one being worked on.
// Steps show themselves only once the level's hint has been shown (Level::isShowedHint).
class Hint : public engine::Component {
  SPINSIGHT_KIND(Hint, engine::Component)
 public:
  std::vector<HintStep*> listHintStep;
  int currentHintStep = 0;

  // Resumes after the last step the spins already satisfy, when the first one does.
  void ShowHint();
  void HideHint();
  // After a snap: the current step, once done, gives way to the next; otherwise its arrow is
  // brought up to date.
  void NextStep();

 private:
  void ShowCurrentStep();
};

}  // namespace spinsight
