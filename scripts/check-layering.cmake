# Usage: cmake -DROOT=<source dir> -P scripts/check-layering.cmake
# The include lines follow the layers that the libraries link in: app -> subsystems -> platform ui ->
# platform core. A header can be included without linking its library, so the link graph alone does
# not catch an include against the arrows; this does. Fails listing every offending line.
include("${ROOT}/cmake/Subsystems.cmake")
set(subsystems ${VARNEL_SUBSYSTEM_NAMES})
set(core_dirs platform/db platform/core platform/xls platform/report/core)
set(violations "")

# A widget header of Qt: what a library without QtWidgets must not include.
set(qt_widget_headers "QtWidgets|QtPrintSupport|QWidget|QDialog|QMainWindow|QMessageBox|QApplication|QAbstract[A-Za-z]*View|QTableView|QTreeView|QListView|QLineEdit|QTextEdit|QPlainTextEdit|QLabel|QPushButton|QToolButton|QCheckBox|QComboBox|QSpinBox|QDateEdit|QGroupBox|QLayout|QBoxLayout|QHBoxLayout|QVBoxLayout|QGridLayout|QFormLayout|QFileDialog|QPrinter|QPrintDialog|QHeaderView|QScrollArea|QSplitter|QTabWidget|QStatusBar|QMenu|QAction")

function(check_files files forbidden_regex why)
  foreach(f IN LISTS files)
    file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]+[\"<]")
    foreach(line IN LISTS lines)
      if(line MATCHES "[\"<](${forbidden_regex})[/\">]")
        file(RELATIVE_PATH rel "${ROOT}" "${f}")
        list(APPEND violations "${rel}: ${line} (${why})")
      endif()
    endforeach()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

function(check_dir dir forbidden_regex why)
  file(GLOB_RECURSE files "${ROOT}/${dir}/*.cpp" "${ROOT}/${dir}/*.h")
  check_files("${files}" "${forbidden_regex}" "${why}")
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

# A workbook from outside is read only in the reader program, under its limits: nothing that the
# application or varnelctl links reads one in their own process.
foreach(dir IN LISTS subsystems ITEMS app ctl platform/db platform/core platform/ui platform/report)
  check_dir(${dir} "platform/xls/reader" "workbooks are read in the reader program only")
endforeach()
file(GLOB xls_files "${ROOT}/platform/xls/*.cpp" "${ROOT}/platform/xls/*.h")
check_files("${xls_files}" "platform/xls/reader" "workbooks are read in the reader program only")

list(JOIN subsystems "|" any_subsystem)
check_dir(platform "app|${any_subsystem}" "platform never depends on a form")
foreach(dir IN LISTS core_dirs)
  check_dir(${dir} "platform/ui|platform/report/ui|${qt_widget_headers}" "platform core has no widgets")
endforeach()
# The password store writes through the database layer, so it lives there, not in platform/core.
check_dir(platform/core "platform/db" "platform/core lies below the database layer")
foreach(s IN LISTS subsystems)
  set(others ${subsystems})
  list(REMOVE_ITEM others ${s})
  list(JOIN others "|" other_subsystems)
  check_dir(${s} "app|${other_subsystems}" "a subsystem includes neither app nor another subsystem")
  # Its rules: <s>/core/.
  file(GLOB_RECURSE core_files "${ROOT}/${s}/core/*.cpp" "${ROOT}/${s}/core/*.h")
  check_files("${core_files}" "platform/ui|platform/report/ui|${s}/[A-Za-z0-9_]+U\\.h|${qt_widget_headers}"
              "a subsystem's rules use no widgets and no form")
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Includes against the layers:\n  ${text}")
endif()
message(STATUS "layering: includes follow the layers")
