# The subsystems, each a folder of forms with its widget-free rules in <name>/core/. The build and
# the layering check both read this list.
set(VARNEL_SUBSYSTEM_NAMES registry salary supplies agenda documents projects)
