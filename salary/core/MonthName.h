#pragma once
// The month-name expression that every salary statement writes the same way: twelve nested IF
// terms naming the month of pay_month ("error" for anything else), each but the last ending in
// CR LF. The alias (and the line break after it) follows where a statement uses it.

namespace salary {

constexpr char16_t kMonthNameTerms[] =
    u"IF(pay_month = 01,'มกราคม',\r\n"
    u"IF(pay_month = 02,'กุมภาพันธ์',\r\n"
    u"IF(pay_month = 03,'มีนาคม',\r\n"
    u"IF(pay_month = 04,'เมษายน',\r\n"
    u"IF(pay_month = 05,'พฤษภาคม',\r\n"
    u"IF(pay_month = 06,'มิถุนายน',\r\n"
    u"IF(pay_month = 07,'กรกฎาคม',\r\n"
    u"IF(pay_month = 08,'สิงหาคม',\r\n"
    u"IF(pay_month = 09,'กันยายน',\r\n"
    u"IF(pay_month = 10,'ตุลาคม',\r\n"
    u"IF(pay_month = 11,'พศจิกายน',\r\n"
    u"IF(pay_month = 12,'ธันวาคม','error'))))))))))))";

}  // namespace salary
