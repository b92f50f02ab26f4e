// Radio buttons that share a parent widget made one group each, as QButtonGroups.
#pragma once

class QWidget;

namespace tarkon {

// Auto-exclusive radio buttons count every radio button below their parent as theirs, so a
// pair beside nested groups (the family pair beside the level and speed groups) takes their
// Tab stops. A button group per parent keeps each group one Tab stop, on its checked button,
// with the arrow keys moving within it.
void GroupRadioButtons(QWidget& root);

}  // namespace tarkon
