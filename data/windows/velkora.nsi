; The program's installer for Windows: for the user who runs it, without administrator rights,
; or for all users where it is run as administrator; a Start-menu entry, an entry among the
; installed programs with an uninstaller that leaves nothing behind, and /S for a silent install.
; makensis -INPUTCHARSET UTF8 -DVERSION=x.y.z -DSTAGE=folder -DICON=file.ico -DOUTFILE=setup.exe
;     velkora.nsi
; A 64-bit installer for the 64-bit program (and Wine without its 32-bit half runs it).
Target amd64-unicode
SetCompressor /SOLID lzma
; No file times in the installer: the same files give the same bytes.
SetDateSave off
RequestExecutionLevel user
ManifestDPIAware true

!define NAME "Велкора"
!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velkora"

Name "${NAME}"
OutFile "${OUTFILE}"
Caption "${NAME} ${VERSION}"
InstallDir "$LOCALAPPDATA\Programs\Velkora"
ShowInstDetails nevershow
ShowUninstDetails nevershow
Icon "${ICON}"
UninstallIcon "${ICON}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1026 "ProductName" "${NAME}"
VIAddVersionKey /LANG=1026 "FileDescription" "${NAME} ${VERSION}"
VIAddVersionKey /LANG=1026 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1026 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1026 "LegalCopyright" "© 2026 The Velkora developers, MIT License"

Page instfiles
UninstPage uninstConfirm
UninstPage instfiles
LoadLanguageFile "${NSISDIR}\Contrib\Language files\Bulgarian.nlf"

; Run as administrator: for all users, under Program Files and the machine's registry.
!macro ChooseUsers
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 == "Admin"
        SetShellVarContext all
        SetRegView 64
        StrCpy $1 "HKLM"
    ${Else}
        SetShellVarContext current
        StrCpy $1 "HKCU"
    ${EndIf}
!macroend
!include LogicLib.nsh

Function .onInit
    !insertmacro ChooseUsers
    ${If} $1 == "HKLM"
        StrCpy $INSTDIR "$PROGRAMFILES64\Velkora"
    ${EndIf}
FunctionEnd

Section
    SetOutPath "$INSTDIR"
    File /r "${STAGE}/*"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortCut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\velkora.exe"
    ${If} $1 == "HKLM"
        WriteRegStr HKLM "${KEY}" "DisplayName" "${NAME}"
        WriteRegStr HKLM "${KEY}" "DisplayVersion" "${VERSION}"
        WriteRegStr HKLM "${KEY}" "Publisher" "The Velkora developers"
        WriteRegStr HKLM "${KEY}" "DisplayIcon" "$INSTDIR\velkora.exe"
        WriteRegStr HKLM "${KEY}" "InstallLocation" "$INSTDIR"
        WriteRegStr HKLM "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
        WriteRegStr HKLM "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
        WriteRegDWORD HKLM "${KEY}" "NoModify" 1
        WriteRegDWORD HKLM "${KEY}" "NoRepair" 1
    ${Else}
        WriteRegStr HKCU "${KEY}" "DisplayName" "${NAME}"
        WriteRegStr HKCU "${KEY}" "DisplayVersion" "${VERSION}"
        WriteRegStr HKCU "${KEY}" "Publisher" "The Velkora developers"
        WriteRegStr HKCU "${KEY}" "DisplayIcon" "$INSTDIR\velkora.exe"
        WriteRegStr HKCU "${KEY}" "InstallLocation" "$INSTDIR"
        WriteRegStr HKCU "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
        WriteRegStr HKCU "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
        WriteRegDWORD HKCU "${KEY}" "NoModify" 1
        WriteRegDWORD HKCU "${KEY}" "NoRepair" 1
    ${EndIf}
SectionEnd

Function un.onInit
    !insertmacro ChooseUsers
FunctionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\${NAME}.lnk"
    ; The folder is the installer's own (no page lets it be chosen): all of it goes.
    RMDir /r "$INSTDIR"
    ${If} $1 == "HKLM"
        DeleteRegKey HKLM "${KEY}"
    ${Else}
        DeleteRegKey HKCU "${KEY}"
    ${EndIf}
SectionEnd
