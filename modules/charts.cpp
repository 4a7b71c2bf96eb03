// The pie charts of the stock form, in a module of their own: Qt Charts (and the OpenGL libraries
// it brings) is loaded only when that form first opens.
#include "platform/ui/Charts.h"

#include <QChart>
#include <QChartView>
#include <QPieSeries>
#include <QPieSlice>

using namespace Qt::StringLiterals;

namespace {
QPieSeries *series(QWidget *view) {
    return static_cast<QPieSeries *>(static_cast<QChartView *>(view)->chart()->series().constFirst());
}
}  // namespace

extern "C" Q_DECL_EXPORT QWidget *varnel_pie_chart(QWidget *parent) {
    auto *chart = new QChart;
    chart->setTitle(u"TChart"_s);
    auto *pie = new QPieSeries(chart);
    // The legend names every slice; a slice shows its name only under the mouse, since long Thai
    // names around a full pie would be cut short.
    QObject::connect(pie, &QPieSeries::hovered, pie, [](QPieSlice *slice, bool state) {
        slice->setLabelVisible(state);
        slice->setExploded(state);
    });
    chart->addSeries(pie);
    chart->legend()->setAlignment(Qt::AlignRight);
    auto *view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

extern "C" Q_DECL_EXPORT void varnel_pie_set(QWidget *view, const charts::Slices *slices) {
    QPieSeries *pie = series(view);
    pie->clear();
    QList<QPieSlice *> made;
    for (const auto &[label, value] : *slices) made.append(new QPieSlice(label, value));
    pie->append(made);  // one append: the legend is laid out once
}

extern "C" Q_DECL_EXPORT void varnel_pie_get(QWidget *view, charts::Slices *slices) {
    slices->clear();
    for (const QPieSlice *s : series(view)->slices()) slices->append({s->label(), s->value()});
}
