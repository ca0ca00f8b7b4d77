#pragma once
// The design window marks a control as changed, and keeps a position, in a
// text carried by the control itself, as its "Tag" property.
#include <QObject>
#include <QString>
#include <QVariant>

namespace ControlTags {

inline QString tagOf(const QObject* control) { return control->property("Tag").toString(); }
inline void setTag(QObject* control, const QString& value) { control->setProperty("Tag", value); }

}  // namespace ControlTags
