# Embedded resources: the 28 files, in table order. Filled in by the resources work.
