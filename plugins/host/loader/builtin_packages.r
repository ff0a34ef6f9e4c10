# Command lists of the built-in packages; an empty list registers the
# package with no commands.
#
# The chart area: item n declares chart command n (an empty item: not
# declared yet). 10 a new off-screen area (its reference), 11 close one (the
# variable holding it becomes 0), 13 the last error (its text out), 14 and
# 16 the error and notification methods; 26 to 28 make a chart of a
# table's records, of arrays and of a cross-tabulation (its id); 29 reads
# a chart's data again; 30 to 50, 86 to 98 and 108 to 117 read and set a
# chart's axis labels,
# grid lines, axes, element line, fill and text styles, legend, value and
# date scales (an XY chart's X scale), titles, depth, 3-D view, selected
# element, options, series names and pictures, type, pie slice, value
# labels, frame and tips; 51 to 55 publish, withdraw, subscribe to and
# add to hot links; 78 to 85 convert colours, read the palette, the
# clipboard's picture and font names; 100 to 103 select in the edited text
# and insert references; 120 and 121 the storage options; 500 runs the
# chart creation form.
resource 'STR#' 14500 "Charts"
  strings
    ""
    "CT_OpenDocument(&L;&S;&I)"
    "CT_SaveDocument(&L;&S;&S;&I)"
    "CT_ClearArea(&L)"
    "CT_LoadFromField(&L;&I;&I)"
    "CT_CopyArea(&L;&L;&I)"
    "CT_LoadFromPicture(&L;&P)"
    "CT_SaveToField(&L;&L;&I;&I;&I)"
    "CT_AreaToPicture(&L;&L):P"
    "CT_NewOffscreenArea:L"
    "CT_CloseOffscreenArea(&L)"
    "CT_GetAreaBounds(&L;&I;&R;&R;&R;&R)"
    "CT_GetLastError(&S):L"
    "CT_SetErrorMethod(&S)"
    "CT_SetNotifyMask(&L;&L)"
    "CT_SetNotifyMethod(&S)"
    "CT_GetNotifyState(&L):L"
    "CT_SetUserMethod(&L;&S)"
    "CT_DoMenuCommand(&L;&L)"
    "CT_GetMenuItem(&L;&L;&I;&I;&S)"
    "CT_UseItemMasks(&L;&I)"
    "CT_EnableItem(&L;&L;&I)"
    "CT_GetViewOption(&L;&I):L"
    "CT_SetViewOption(&L;&I;&I)"
    "CT_SetEditOptions(&L;&I;&I)"
    "CT_ChartFromRecords(&L;&I;&I;&I;&I;&I;&Y):L"
    "CT_ChartFromArrays(&L;&I;&I;&Y;&Y;&Y):L"
    "CT_ChartFromCrossTab(&L;&I;&I;&I;&I;&I;&I;&I;&I):L"
    "CT_ReloadChartData(&L;&L;&I)"
    "CT_GetAxisLabels(&L;&L;&I;&I;&I;&S;&I)"
    "CT_SetAxisLabels(&L;&L;&I;&I;&I;&S;&I)"
    "CT_ShowGridLines(&L;&L;&I;&I;&I)"
    "CT_GetAxis(&L;&L;&I;&I;&I;&R;&I)"
    "CT_SetAxis(&L;&L;&I;&I;&I;&R;&I)"
    "CT_SetElementLine(&L;&L;&I;&L;&I;&L;&R)"
    "CT_SetElementFill(&L;&L;&I;&L;&I;&L)"
    "CT_SetElementText(&L;&L;&I;&L;&I;&I;&I;&L)"
    "CT_GetLegend(&L;&L;&I;&I;&I;&I;&I;&I;&I)"
    "CT_SetLegend(&L;&L;&I;&I;&I;&I;&I;&I;&I)"
    "CT_GetValueScale(&L;&L;&I;&I;&I;&I;&R;&R;&R;&R)"
    "CT_SetValueScale(&L;&L;&I;&I;&I;&I;&R;&R;&R;&R)"
    "CT_GetDateScale(&L;&L;&I;&I;&I;&I;&D;&D;&I;&I;&I;&I)"
    "CT_SetDateScale(&L;&L;&I;&I;&I;&I;&D;&D;&I;&I;&I;&I)"
    "CT_GetAxisTitle(&L;&L;&I;&I;&I;&S)"
    "CT_SetAxisTitle(&L;&L;&I;&I;&I;&S)"
    "CT_GetDepth(&L;&L;&I;&I)"
    "CT_SetDepth(&L;&L;&I;&I)"
    "CT_Get3DView(&L;&L;&R;&R)"
    "CT_Set3DView(&L;&L;&R;&R)"
    "CT_GetSelectedElement(&L;&L;&I;&L)"
    "CT_PublishObjects(&L;&L;&S)"
    "CT_Unpublish(&L;&S)"
    "CT_Subscribe(&L;&S):L"
    "CT_RemoveSubscribers(&L;&S)"
    "CT_AddToPublication(&L;&L;&S)"
    "CT_PrintArea(&L;&I;&I)"
    "CT_PrintMerge(&L;&I;&I;&I)"
    "CT_NewText(&L;&R;&R;&R;&R;&T):L"
    "CT_NewLine(&L;&R;&R;&R;&R;&I):L"
    "CT_NewRectangle(&L;&R;&R;&R;&R;&R):L"
    "CT_NewOval(&L;&R;&R;&R;&R):L"
    "CT_NewPolygon(&L;&Y;&Y):L"
    "CT_NewPicture(&L;&P;&R;&R):L"
    "CT_GetObjectId(&L;&L;&I):L"
    "CT_GetObjectType(&L;&L):L"
    "CT_GetUserValue(&L;&L):L"
    "CT_SetUserValue(&L;&L;&L)"
    "CT_GetObjectBounds(&L;&L;&R;&R;&R;&R)"
    "CT_GetTextStyle(&L;&L;&I;&I;&I;&L;&I)"
    "CT_SetTextStyle(&L;&L;&I;&I;&I;&L;&I)"
    "CT_GetLineStyle(&L;&L;&I;&L;&R)"
    "CT_SetLineStyle(&L;&L;&I;&L;&R)"
    "CT_GetFillStyle(&L;&L;&I;&L)"
    "CT_SetFillStyle(&L;&L;&I;&L)"
    "CT_SelectObjects(&L;&L;&I)"
    "CT_MoveObjects(&L;&L;&R;&R)"
    "CT_SizeObjects(&L;&L;&R;&R)"
    "CT_RGBToColour(&L;&L;&L):L"
    "CT_ColourToRGB(&L;&L;&L;&L)"
    "CT_PaletteColour(&I):L"
    "CT_NearestPaletteIndex(&L):L"
    "CT_PictureToClipboard(&P)"
    "CT_PictureFromClipboard:P"
    "CT_GetFontName(&I):S"
    "CT_GetFontNumber(&S):I"
    "CT_GetOptions(&L;&L;&Y)"
    "CT_SetOptions(&L;&L;&Y)"
    "CT_CountObjects(&L;&L):L"
    "CT_GetElementLine(&L;&L;&I;&L;&I;&L;&R)"
    "CT_GetElementFill(&L;&L;&I;&L;&I;&L)"
    "CT_GetElementText(&L;&L;&I;&L;&I;&I;&I;&L)"
    "CT_GetChartType(&L;&L):I"
    "CT_SetChartType(&L;&L;&I)"
    "CT_GetSeriesName(&L;&L;&I):T"
    "CT_SetSeriesName(&L;&L;&I;&T)"
    "CT_GetElementPicture(&L;&L;&I;&L):P"
    "CT_SetElementPicture(&L;&L;&I;&L;&P)"
    "CT_SetPieSlice(&L;&L;&I;&I)"
    "CT_AlignObjects(&L;&L;&I;&I)"
    "CT_GetTextSelection(&L;&I;&I)"
    "CT_SetTextSelection(&L;&L;&I;&I)"
    "CT_InsertFieldReference(&L;&L;&I;&I;&I;&I;&S)"
    "CT_InsertExpression(&L;&L;&I;&I;&T;&S)"
    "CT_GetDocumentOptions(&L;&I;&I;&I;&I)"
    "CT_SetDocumentOptions(&L;&I;&I;&I;&I)"
    "CT_GetPageSize(&L;&R;&R)"
    "CT_SetPageSize(&L;&R;&R)"
    "CT_GetValueLabels(&L;&L;&I;&I;&I;&S)"
    "CT_SetValueLabels(&L;&L;&I;&I;&I;&S)"
    "CT_GetChartFrame(&L;&L;&I;&I;&I;&I)"
    "CT_SetChartFrame(&L;&L;&I;&I;&I;&I)"
    "CT_GetXScale(&L;&L;&I;&I;&I;&I;&R;&R;&R;&R)"
    "CT_SetXScale(&L;&L;&I;&I;&I;&I;&R;&R;&R;&R)"
    "CT_GetXDateScale(&L;&L;&I;&I;&I;&I;&D;&D;&I;&I;&I;&I)"
    "CT_SetXDateScale(&L;&L;&I;&I;&I;&I;&D;&D;&I;&I;&I;&I)"
    "CT_GetTips(&L;&L;&I;&I;&I;&I;&S;&S;&S)"
    "CT_SetTips(&L;&L;&I;&I;&I;&I;&S;&S;&S)"
    "CT_SetLineStyles(&L;&Y;&Y;&Y;&Y)"
    "CT_SetFillStyles(&L;&Y;&Y;&Y)"
    "CT_SetStorageOption(&L;&L;&L)"
    "CT_GetStorageOption(&L;&L;&L)"
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "" ""
    "CT_NewChart(&L;&I):L"
  end
end

# The quick reports: the area command of a form's quick-report editor
# (its object's format names it).
resource 'STR#' 14900 "Quick Reports"
  strings
    "QuickReportArea"
  end
end

# The OLE tools: the area command, then the commands on an area (its
# private data first): insert from a file (the OLE result), the Insert
# Object dialog, delete, run verb n, the object's size in pixels.
resource 'STR#' 14950 "Ole Tools"
  strings
    "OleArea"
    "OleInsertFile(&L;&S):L"
    "OleInsertObject(&L)"
    "OleDeleteObject(&L)"
    "OleDoVerb(&L;&I)"
    "OleObjectSize(&L;&I;&I)"
  end
end

# The host's identity: its signature (1) and version, and the lowest
# version of plug-ins of signature 2 that it takes (any).
resource 'QZSG' 0
  be16 1
end

resource 'QZID' 1
  pstring "QZ Server"
  be16 0x0706
end

resource 'QZID' 2
  pstring "QZ Plug-in"
  be16 0
end
