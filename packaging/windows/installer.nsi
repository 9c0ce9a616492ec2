; The Windows installer of the plug-in: puts the VST3 bundle into the common VST3 folder and the
; user's manual beside the uninstaller, with a Start-menu entry for every user, shows the licences,
; and registers an uninstaller that removes exactly what was installed. The user's presets and
; settings in %APPDATA%\Quillmere DSP are theirs and stay.
;   makensis -DVERSION=1.2.0 -DBUNDLE=<the bundle> -DLICENCE=<LICENSE.txt> -DFONT_LICENCE=<OFL>
;            -DMANUAL=<the manual's PDF> -DOUTFILE=<setup.exe> installer.nsi
; Silent: setup.exe /S, and the uninstaller with /S.
; The installer is itself a 64-bit program: 32-bit Windows refuses to start it ("This app can't run
; on your PC"), as it would refuse the plug-in.
Unicode true
Target amd64-unicode
!include MUI2.nsh

!define PRODUCT "Quillmere Zivozodi Zudarav"
!define COMPANY "Quillmere DSP"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define INSTALLED_BUNDLE "$COMMONFILES64\VST3\${PRODUCT}.vst3"
!define MANUAL_FILE "${PRODUCT} manual.pdf"
!define START_MENU "$SMPROGRAMS\${COMPANY}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${COMPANY}\${PRODUCT}"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${COMPANY}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "LegalCopyright" "Copyright (c) ${COMPANY}"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENCE}"
!insertmacro MUI_PAGE_LICENSE "${FONT_LICENCE}"
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The plug-in is installed for every user of the computer, and so is the manual's Start-menu entry.
Function .onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "Install"
    SetOutPath "${INSTALLED_BUNDLE}"
    File /r "${BUNDLE}\*"
    SetOutPath "$INSTDIR"
    File "/oname=LICENSE.txt" "${LICENCE}"
    File "/oname=ArchivoNarrow-OFL.txt" "${FONT_LICENCE}"
    File "/oname=${MANUAL_FILE}" "${MANUAL}"
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    CreateDirectory "${START_MENU}"
    CreateShortCut "${START_MENU}\${PRODUCT} manual.lnk" "$INSTDIR\${MANUAL_FILE}"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    RMDir /r "${INSTALLED_BUNDLE}"
    RMDir "$COMMONFILES64\VST3" ; only when no other plug-in is left in it
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\ArchivoNarrow-OFL.txt"
    Delete "$INSTDIR\${MANUAL_FILE}"
    Delete "${START_MENU}\${PRODUCT} manual.lnk"
    RMDir "${START_MENU}" ; only when no other product of ours has an entry in it
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    RMDir "$PROGRAMFILES64\${COMPANY}" ; only when no other product of ours is left in it
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
