/*
 * Builds the check form's statements with db::SqlText, which takes each typed value through a step
 * of its own (str, num, like, likeAny) rather than as literal text. It also turns a stored project
 * row into the column values that a save compares with. Each statement function returns a fresh
 * statement on the given connection. projectAsRead, checkColumns and importFlagSql supply the
 * parts of the two saves.
 */
#include "projects/core/SearchProjSql.h"

#include "platform/db/Dataset.h"

using namespace Qt::StringLiterals;

namespace projects {

// Only rows whose chk_2566 is still NULL are listed, so a project leaves the year list once a save
// stores any value in its status.
db::SqlText yearListSql(const db::Connection &c, const QString &year) {
    db::SqlText sql(c);
    sql.lit(u"SELECT * FROM show_project_data   WHERE proj_year=")
        .str(year)
        .lit(u" ")
        .lit(u" AND chk_2566 IS NULL ")
        .lit(u" ORDER BY proj_id ASC    ");
    return sql;
}

db::SqlText projectRowSql(const db::Connection &c, const QString &projId) {
    db::SqlText sql(c);
    sql.lit(u"SELECT * FROM show_project_data WHERE proj_id = ").num(projId);
    return sql;
}

db::SqlText projectSearchSql(const db::Connection &c, const QString &s) {
    // The typed text is matched literally: % and _ in it are not wildcards.
    db::SqlText sql(c);
    sql.lit(u"SELECT * FROM show_project_data   WHERE ")
        .likeAny({u"proj_id", u"proj_name", u"full_name", u"site", u"money", u"ogr_work"}, s)
        .lit(u" ORDER BY proj_id ASC    ");
    return sql;
}

db::SqlText wordSearchSql(const db::Connection &c, const QString &w1, const QString &w2, const QString &w3) {
    db::SqlText sql(c);
    // The three LIKE tests are joined with AND inside one bracket, so an entry comes back only
    // when its pj_name matches every one of the words.
    sql.lit(u"SELECT * FROM tmp_project_2565   WHERE (pj_name LIKE ")
        .like(w1)
        .lit(u"   ")
        .lit(u" AND pj_name LIKE ")
        .like(w2)
        .lit(u"  ")
        .lit(u" AND pj_name LIKE ")
        .like(w3)
        .lit(u")  ");
    return sql;
}

// Reads seventeen columns from the view by name and renames h_name to house_name and m_name to
// moo, the regist_project names. Dataset::typed converts each value to its field's type, so the
// result compares with what checkColumns writes.
db::ColumnValues projectAsRead(const db::Query &view, int row) {
    db::ColumnValues out;
    for (const QString &column : {u"proj_name"_s, u"h_name"_s, u"m_name"_s, u"chw"_s, u"amp"_s, u"tmb"_s,
                                  u"site"_s, u"money"_s, u"ogr_work"_s, u"year_1"_s, u"year_2"_s, u"year_3"_s,
                                  u"year_4"_s, u"year_5"_s, u"chk_2566"_s, u"main_id"_s, u"chk_detail"_s}) {
        const int c = view.fieldIndex(column);
        const QString stored = column == u"h_name"_s   ? u"house_name"_s
                               : column == u"m_name"_s ? u"moo"_s
                                                       : column;
        out.append({stored, db::Dataset::typed(view.fields().at(c), view.value(row, c))});
    }
    return out;
}

// With a status, chk_2566 comes first and main_id follows chk_detail. Without one, only the eight
// correction columns are written. For a new project main_id is a null QString, whatever txtMainID
// holds.
db::ColumnValues checkColumns(const CheckBoxes &b, bool withStatus, bool newProject) {
    db::ColumnValues out;
    if (withStatus) out.append({u"chk_2566"_s, b.status});
    out.append({u"proj_name"_s, b.project});
    out.append({u"site"_s, b.detail});
    out.append({u"chk_detail"_s, b.detail2});
    if (withStatus) out.append({u"main_id"_s, newProject ? QString() : b.mainId});
    out.append({u"house_name"_s, b.home});
    out.append({u"moo"_s, b.moo});
    out.append({u"chw"_s, b.chw});
    out.append({u"amp"_s, b.amp});
    out.append({u"tmb"_s, b.tmb});
    return out;
}

// The text is one assignment with no SET keyword. With <=>, the NULL-safe equality, a NULL flag
// compares false and so becomes 'Y' or 'N' like any other value except 'OK'.
db::SqlText importFlagSql(const db::Connection &c, bool newProject) {
    db::SqlText sql(c);
    // An added project keeps 'OK': setting it back would make it eligible for a second addition.
    sql.lit(newProject, u" data_imp = IF(data_imp <=> 'OK', 'OK', 'Y')   ",
            u" data_imp = IF(data_imp <=> 'OK', 'OK', 'N')   ");
    return sql;
}

}  // namespace projects
