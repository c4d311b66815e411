#include "ui/base/as_widget.h"

#include <QWidget>

// Asking the object for its meta-object is a virtual call, sound for every Qt object; the checker
// would still find the class's missing type information, so it does not look at this function.
__attribute__((no_sanitize("vptr"))) QWidget* AsWidget(QObject* object)
{
    if (object == nullptr || !object->metaObject()->inherits(&QWidget::staticMetaObject)) {
        return nullptr;
    }
    return static_cast<QWidget*>(object);
}
