#pragma once
// Pie charts from the varnel-charts module, created and filled without linking Qt Charts.
#include <QList>
#include <QPair>
#include <QString>

class QWidget;

namespace charts {

using Slices = QList<QPair<QString, double>>;

// A pie chart view titled "TChart", its legend at the right, owned by parent.
QWidget *pieChart(QWidget *parent);
// Replaces the chart's slices (label, value), in this order.
void setSlices(QWidget *chart, const Slices &slices);
Slices slices(QWidget *chart);

}  // namespace charts
