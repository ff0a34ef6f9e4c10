# Messages of error codes and of the run-time error dialog. Entries that
# carry a following text (a name, a number) end with their own spacing.

resource 'STR#' 90 "System and engine errors" purgeable
  strings
    "Error "
    "The directory is full."
    "The disk is full."
    "Input/output error."
    "Bad file name."
    "End of file reached."
    "Position before the start of the file."
    "Too many files are open."
    "File not found."
    "The disk or volume is locked."
    "The file is locked."
    "The file is busy."
    "A file of that name already exists."
    "The data file is full."
    "The data file is full; add a data segment."
    "The stack is full."
    "The stack or memory is exhausted."
    "Syntax error."
    "The method was interrupted."
    "Error of the system."
    "Disk write error."
    "The file is already open."
    "Not enough memory."
    "Not enough memory to load the resources."
    "The structure is damaged."
    "The data file is damaged."
    "The record is locked."
    "The record does not exist."
    "A field is out of range."
    "Duplicate key in a unique index."
    "The record could not be saved."
    "The index is damaged."
    "The record is damaged."
    "The record has been deleted."
    "No current record."
    "The record address is wrong."
    "The record cannot be read."
    "The record is too long."
    "Invalid table number."
    "Invalid field number."
    "Invalid record number."
    "Invalid type."
    "Invalid index."
    "The transaction was cancelled."
    "The transaction is too large."
    "The user was refused."
    "The stream is damaged."
    "The stream ended too soon."
    "The volume does not exist."
    "The file is not open."
    "The file is already open with write permission."
    "The file is not of the right kind."
    "The folder was not found."
    "The volume is not ready."
    "The server is busy."
    "The connection was lost."
    "Not allowed."
    "The plug-in is missing."
    "The license is exceeded."
    "Error of the system."
    "Error of the system."
    "Error of the system."
    "Error of the system."
    "Error of the system."
    "Error of the system."
    "Error of the system."
    "Error of the system."
    "Error of the system."
    "Error of the system."
    "Error of the system."
    "Error of the system."
    "Error of the system."
    "Error of the system."
    "Error of the system."
    "Error of the system."
    "Error of the system."
    "Error of the system."
    "Error of the system."
    "Error of the system."
    "Error of the system."
    "Error of the system."
    "Error of the system."
    "Compiled code error 9925."
    "Compiled code error 9926."
    "Compiled code error 9927."
    "Compiled code error 9928."
    "Compiled code error 9929."
    "Compiled code error 9930."
    "Compiled code error 9931."
    "Compiled code error 9932."
    "Compiled code error 9933."
    "Compiled code error 9934."
    "Compiled code error 9935."
    "Network error 9910."
    "Network error 9911."
    "Network error 9912."
    "Network error 9913."
    "Network error 9914."
  end
end

resource 'STR#' 91 "Run-time errors" purgeable
  strings
    "The method could not be run."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "The form could not be loaded."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "The record could not be read."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
    "The record could not be sent."
    "An error occurred while the method ran."
    "An error occurred while the method ran."
  end
end

resource 'STR#' 92 "Error details" purgeable
  strings
    "Object: "
    ""
    ""
    ""
    ""
    "Number: "
    "Table: "
    ", record: "
    ", field: "
  end
end

resource 'STR#' 93 "Further errors" purgeable
  strings
    "The operation failed."
    "The file could not be opened."
    "The list is not valid."
  end
end

resource 'STR#' 94 "Logged errors" purgeable
  strings
    "The method could not be loaded"
    "The form could not be loaded"
    "The object could not be loaded"
  end
end

resource 'STR#' 144 "Error contexts" purgeable
  strings
    ""
    ""
    "Index of "
    "Mark the index as damaged so it is rebuilt?"
    "Delete the damaged record?"
    "Release the record and go on?"
  end
end

resource 'STR#' 158 "Compiled code" purgeable
  strings
    "Compiled code error"
  end
end

resource 'STR#' 159 "Compiled code errors" purgeable
  strings
    "Range check failed."
    "Array index out of range."
    "Division by zero."
    "Nil pointer."
    "Stack overflow."
  end
end

resource 'STR#' 14903 "Module errors" purgeable
  strings
    ""
    "The module could not be loaded."
    "Error %i in module."
    "Quick reports are still open; they are closed with the package."
  end
end

resource 'STR#' 302 "Database properties" purgeable
  strings
    ""
    "The database properties cannot be changed while other processes use the database."
  end
end
