#include "projects/core/SearchProjSql.h"

using namespace Qt::StringLiterals;

namespace projects {

db::SqlText yearListSql(const db::Connection &c, const QString &year) {
    db::SqlText sql(c);
    sql.lit(u"SELECT * FROM show_project_data   WHERE proj_year='"_s)
        .val(year)
        .lit(u"' "_s)
        .lit(u" AND chk_2566 IS NULL "_s)
        .lit(u" ORDER BY proj_id ASC    "_s);
    return sql;
}

db::SqlText projectSearchSql(const db::Connection &c, const QString &s) {
    // The typed text is matched literally: % and _ in it are not wildcards.
    db::SqlText sql(c);
    sql.lit(u"SELECT * FROM show_project_data   WHERE proj_id like "_s)
        .like(s)
        .lit(u" "_s)
        .lit(u" OR proj_name like "_s)
        .like(s)
        .lit(u" "_s)
        .lit(u" OR full_name like "_s)
        .like(s)
        .lit(u" "_s)
        .lit(u" OR site like "_s)
        .like(s)
        .lit(u" "_s)
        .lit(u" OR money like "_s)
        .like(s)
        .lit(u" "_s)
        .lit(u" OR ogr_work like "_s)
        .like(s)
        .lit(u" "_s)
        .lit(u" ORDER BY proj_id ASC    "_s);
    return sql;
}

db::SqlText wordSearchSql(const db::Connection &c, const QString &w1, const QString &w2, const QString &w3) {
    db::SqlText sql(c);
    sql.lit(u"SELECT * FROM tmp_project_2565   WHERE (pj_name LIKE "_s)
        .like(w1)
        .lit(u"   "_s)
        .lit(u" AND pj_name LIKE "_s)
        .like(w2)
        .lit(u"  "_s)
        .lit(u" AND pj_name LIKE "_s)
        .like(w3)
        .lit(u")  "_s);
    return sql;
}

namespace {
// The place and texts, common to both saves.
void placeAndTexts(db::SqlText &sql, const CheckBoxes &b) {
    sql.lit(u" house_name='"_s)
        .val(b.home)
        .lit(u"' ,  "_s)
        .lit(u" moo='"_s)
        .val(b.moo)
        .lit(u"' ,  "_s)
        .lit(u" chw='"_s)
        .val(b.chw)
        .lit(u"' ,  "_s)
        .lit(u" amp='"_s)
        .val(b.amp)
        .lit(u"' ,  "_s)
        .lit(u" tmb='"_s)
        .val(b.tmb);
}
}  // namespace

db::SqlText checkStatementSql(const db::Connection &c, const CheckBoxes &b, bool newProject) {
    db::SqlText sql(c);
    sql.lit(u"UPDATE regist_project  SET chk_2566='"_s)
        .val(b.status)
        .lit(u"' ,  "_s)
        .lit(u" proj_name='"_s)
        .val(b.project)
        .lit(u"',  "_s)
        .lit(u" site='"_s)
        .val(b.detail)
        .lit(u"',  "_s)
        .lit(u" chk_detail='"_s)
        .val(b.detail2)
        .lit(u"' ,  "_s)
        .lit(u" main_id='"_s)
        .val(newProject ? QString() : b.mainId)
        .lit(u"' ,  "_s);
    placeAndTexts(sql, b);
    sql.lit(u"' ,  "_s)
        // An added project keeps 'OK': setting it back would make it eligible for a second addition.
        .lit(newProject ? u" data_imp = IF(data_imp <=> 'OK', 'OK', 'Y')   "_s
                        : u" data_imp = IF(data_imp <=> 'OK', 'OK', 'N')   "_s)
        .lit(u" WHERE proj_id='"_s)
        .val(b.id)
        .lit(u"' "_s);
    return sql;
}

db::SqlText correctionStatementSql(const db::Connection &c, const CheckBoxes &b) {
    db::SqlText sql(c);
    sql.lit(u"UPDATE regist_project  SET proj_name='"_s)
        .val(b.project)
        .lit(u"',  "_s)
        .lit(u" site='"_s)
        .val(b.detail)
        .lit(u"',  "_s)
        .lit(u" chk_detail='"_s)
        .val(b.detail2)
        .lit(u"' ,  "_s);
    placeAndTexts(sql, b);
    sql.lit(u"'   "_s).lit(u" WHERE proj_id='"_s).val(b.id).lit(u"' "_s);
    return sql;
}

}  // namespace projects
