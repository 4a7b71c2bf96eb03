/*
 * Each call looks up a function of the varnel-charts module by name through modules::function and
 * forwards to it, so the chart's widget type stays inside the module and callers only see QWidget.
 */
#include "platform/ui/Charts.h"

#include "platform/core/Modules.h"

using namespace Qt::StringLiterals;

namespace charts {

QWidget *pieChart(QWidget *parent) {
    return modules::function<QWidget *(*)(QWidget *)>(u"varnel-charts"_s, "varnel_pie_chart")(parent);
}

void setSlices(QWidget *chart, const Slices &slices) {
    modules::function<void (*)(QWidget *, const Slices *)>(u"varnel-charts"_s, "varnel_pie_set")(chart,
                                                                                                 &slices);
}

Slices slices(QWidget *chart) {
    Slices out;
    // The list starts empty and goes to the module by pointer to be filled in place, then is
    // returned by value.
    modules::function<void (*)(QWidget *, Slices *)>(u"varnel-charts"_s, "varnel_pie_get")(chart, &out);
    return out;
}

}  // namespace charts
