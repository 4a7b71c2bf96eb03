#include "projects/core/SearchProjSql.h"

using namespace Qt::StringLiterals;

namespace projects {

db::SqlText yearListSql(const db::Connection &c, const QString &year) {
    db::SqlText sql(c);
    sql.lit(u"SELECT * FROM show_project_data   WHERE proj_year=")
        .str(year)
        .lit(u" ")
        .lit(u" AND chk_2566 IS NULL ")
        .lit(u" ORDER BY proj_id ASC    ");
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

namespace {
// The place, common to both saves.
void place(db::SqlText &sql, const CheckBoxes &b) {
    sql.lit(u" house_name=")
        .str(b.home)
        .lit(u" ,  ")
        .lit(u" moo=")
        .str(b.moo)
        .lit(u" ,  ")
        .lit(u" chw=")
        .str(b.chw)
        .lit(u" ,  ")
        .lit(u" amp=")
        .str(b.amp)
        .lit(u" ,  ")
        .lit(u" tmb=")
        .str(b.tmb);
}
}  // namespace

db::SqlText checkStatementSql(const db::Connection &c, const CheckBoxes &b, bool newProject) {
    db::SqlText sql(c);
    sql.lit(u"UPDATE regist_project  SET chk_2566=")
        .str(b.status)
        .lit(u" ,  ")
        .lit(u" proj_name=")
        .str(b.project)
        .lit(u",  ")
        .lit(u" site=")
        .str(b.detail)
        .lit(u",  ")
        .lit(u" chk_detail=")
        .str(b.detail2)
        .lit(u" ,  ")
        .lit(u" main_id=")
        .str(newProject ? QString() : b.mainId)
        .lit(u" ,  ");
    place(sql, b);
    sql.lit(u" ,  ")
        // An added project keeps 'OK': setting it back would make it eligible for a second addition.
        .lit(newProject, u" data_imp = IF(data_imp <=> 'OK', 'OK', 'Y')   ",
             u" data_imp = IF(data_imp <=> 'OK', 'OK', 'N')   ")
        .lit(u" WHERE proj_id=")
        .num(b.id)
        .lit(u" ");
    return sql;
}

db::SqlText correctionStatementSql(const db::Connection &c, const CheckBoxes &b) {
    db::SqlText sql(c);
    sql.lit(u"UPDATE regist_project  SET proj_name=")
        .str(b.project)
        .lit(u",  ")
        .lit(u" site=")
        .str(b.detail)
        .lit(u",  ")
        .lit(u" chk_detail=")
        .str(b.detail2)
        .lit(u" ,  ");
    place(sql, b);
    sql.lit(u"   ").lit(u" WHERE proj_id=").num(b.id).lit(u" ");
    return sql;
}

}  // namespace projects
