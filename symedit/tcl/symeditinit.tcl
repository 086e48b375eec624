# symedit's init script, sourced once the editor's commands exist.
#
# The parent tool's hooks: a library tool that wants to hear of symbols
# closed or renamed in a partition defines these procedures (here they do
# nothing).
#   lm_on_close library partition symbol
#   lm_on_rename library partition oldName newName
proc lm_on_close {library partition symbol} {}
proc lm_on_rename {library partition oldName newName} {}
