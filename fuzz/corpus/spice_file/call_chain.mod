.subckt s0 a
x1 a s1
.ends
.subckt s1 a
x1 a s2
.ends
.subckt s2 a
x1 a s3
.ends
.subckt s3 a
x1 a s4
.ends
.subckt s4 a
x1 a s5
.ends
.subckt s5 a
x1 a s6
.ends
.subckt s6 a
x1 a s7
.ends
.subckt s7 a
x1 a s8
.ends
.subckt s8 a
x1 a s9
.ends
.subckt s9 a
x1 a s10
.ends
.subckt s10 a
x1 a s11
.ends
.subckt s11 a
x1 a s12
.ends
.subckt s12 a
x1 a s13
.ends
.subckt s13 a
x1 a s14
.ends
.subckt s14 a
x1 a s15
.ends
.subckt s15 a
x1 a s16
.ends
.subckt s16 a
x1 a s17
.ends
.subckt s17 a
x1 a s18
.ends
.subckt s18 a
x1 a s19
.ends
.subckt s19 a
x1 a s20
.ends
.subckt s20 a
x1 a s21
.ends
.subckt s21 a
x1 a s22
.ends
.subckt s22 a
x1 a s23
.ends
.subckt s23 a
x1 a s24
.ends
.subckt s24 a
x1 a s25
.ends
.subckt s25 a
x1 a s26
.ends
.subckt s26 a
x1 a s27
.ends
.subckt s27 a
x1 a s28
.ends
.subckt s28 a
x1 a s29
.ends
.subckt s29 a
x1 a s30
.ends
.subckt s30 a
x1 a s31
.ends
.subckt s31 a
x1 a s32
.ends
.subckt s32 a
x1 a s33
.ends
.subckt s33 a
x1 a s34
.ends
.subckt s34 a
x1 a s35
.ends
.subckt s35 a
x1 a s36
.ends
.subckt s36 a
x1 a s37
.ends
.subckt s37 a
x1 a s38
.ends
.subckt s38 a
x1 a s39
.ends
.subckt s39 a
x1 a s40
.ends
.subckt s40 a
x1 a s41
.ends
.subckt s41 a
x1 a s42
.ends
.subckt s42 a
x1 a s43
.ends
.subckt s43 a
x1 a s44
.ends
.subckt s44 a
x1 a s45
.ends
.subckt s45 a
x1 a s46
.ends
.subckt s46 a
x1 a s47
.ends
.subckt s47 a
x1 a s48
.ends
.subckt s48 a
x1 a s49
.ends
.subckt s49 a
x1 a s50
.ends
.subckt s50 a
x1 a s51
.ends
.subckt s51 a
x1 a s52
.ends
.subckt s52 a
x1 a s53
.ends
.subckt s53 a
x1 a s54
.ends
.subckt s54 a
x1 a s55
.ends
.subckt s55 a
x1 a s56
.ends
.subckt s56 a
x1 a s57
.ends
.subckt s57 a
x1 a s58
.ends
.subckt s58 a
x1 a s59
.ends
.subckt s59 a
x1 a s60
.ends
.subckt s60 a
x1 a s61
.ends
.subckt s61 a
x1 a s62
.ends
.subckt s62 a
x1 a s63
.ends
.subckt s63 a
x1 a s64
.ends
.subckt s64 a
x1 a s65
.ends
.subckt s65 a
x1 a s66
.ends
.subckt s66 a
x1 a s67
.ends
.subckt s67 a
x1 a s68
.ends
.subckt s68 a
x1 a s69
.ends
.subckt s69 a
x1 a s70
.ends
.subckt s70 a
x1 a s71
.ends
.subckt s71 a
x1 a s72
.ends
.subckt s72 a
x1 a s73
.ends
.subckt s73 a
x1 a s74
.ends
.subckt s74 a
x1 a s75
.ends
.subckt s75 a
x1 a s76
.ends
.subckt s76 a
x1 a s77
.ends
.subckt s77 a
x1 a s78
.ends
.subckt s78 a
x1 a s79
.ends
.subckt s79 a
x1 a s80
.ends
.subckt s80 a
x1 a s81
.ends
.subckt s81 a
x1 a s82
.ends
.subckt s82 a
x1 a s83
.ends
.subckt s83 a
x1 a s84
.ends
.subckt s84 a
x1 a s85
.ends
.subckt s85 a
x1 a s86
.ends
.subckt s86 a
x1 a s87
.ends
.subckt s87 a
x1 a s88
.ends
.subckt s88 a
x1 a s89
.ends
.subckt s89 a
x1 a s90
.ends
.subckt s90 a
x1 a s91
.ends
.subckt s91 a
x1 a s92
.ends
.subckt s92 a
x1 a s93
.ends
.subckt s93 a
x1 a s94
.ends
.subckt s94 a
x1 a s95
.ends
.subckt s95 a
x1 a s96
.ends
.subckt s96 a
x1 a s97
.ends
.subckt s97 a
x1 a s98
.ends
.subckt s98 a
x1 a s99
.ends
.subckt s99 a
x1 a s100
.ends
.subckt s100 a
x1 a s101
.ends
.subckt s101 a
x1 a s102
.ends
.subckt s102 a
x1 a s103
.ends
.subckt s103 a
x1 a s104
.ends
.subckt s104 a
x1 a s105
.ends
.subckt s105 a
x1 a s106
.ends
.subckt s106 a
x1 a s107
.ends
.subckt s107 a
x1 a s108
.ends
.subckt s108 a
x1 a s109
.ends
.subckt s109 a
x1 a s110
.ends
.subckt s110 a
x1 a s111
.ends
.subckt s111 a
x1 a s112
.ends
.subckt s112 a
x1 a s113
.ends
.subckt s113 a
x1 a s114
.ends
.subckt s114 a
x1 a s115
.ends
.subckt s115 a
x1 a s116
.ends
.subckt s116 a
x1 a s117
.ends
.subckt s117 a
x1 a s118
.ends
.subckt s118 a
x1 a s119
.ends
.subckt s119 a
x1 a s120
.ends
.subckt s120 a
x1 a s121
.ends
.subckt s121 a
x1 a s122
.ends
.subckt s122 a
x1 a s123
.ends
.subckt s123 a
x1 a s124
.ends
.subckt s124 a
x1 a s125
.ends
.subckt s125 a
x1 a s126
.ends
.subckt s126 a
x1 a s127
.ends
.subckt s127 a
x1 a s128
.ends
.subckt s128 a
x1 a s129
.ends
.subckt s129 a
x1 a s130
.ends
.subckt s130 a
x1 a s131
.ends
.subckt s131 a
x1 a s132
.ends
.subckt s132 a
x1 a s133
.ends
.subckt s133 a
x1 a s134
.ends
.subckt s134 a
x1 a s135
.ends
.subckt s135 a
x1 a s136
.ends
.subckt s136 a
x1 a s137
.ends
.subckt s137 a
x1 a s138
.ends
.subckt s138 a
x1 a s139
.ends
.subckt s139 a
x1 a s140
.ends
.subckt s140 a
x1 a s141
.ends
.subckt s141 a
x1 a s142
.ends
.subckt s142 a
x1 a s143
.ends
.subckt s143 a
x1 a s144
.ends
.subckt s144 a
x1 a s145
.ends
.subckt s145 a
x1 a s146
.ends
.subckt s146 a
x1 a s147
.ends
.subckt s147 a
x1 a s148
.ends
.subckt s148 a
x1 a s149
.ends
.subckt s149 a
x1 a s150
.ends
.subckt s150 a
x1 a s151
.ends
.subckt s151 a
x1 a s152
.ends
.subckt s152 a
x1 a s153
.ends
.subckt s153 a
x1 a s154
.ends
.subckt s154 a
x1 a s155
.ends
.subckt s155 a
x1 a s156
.ends
.subckt s156 a
x1 a s157
.ends
.subckt s157 a
x1 a s158
.ends
.subckt s158 a
x1 a s159
.ends
.subckt s159 a
x1 a s160
.ends
.subckt s160 a
x1 a s161
.ends
.subckt s161 a
x1 a s162
.ends
.subckt s162 a
x1 a s163
.ends
.subckt s163 a
x1 a s164
.ends
.subckt s164 a
x1 a s165
.ends
.subckt s165 a
x1 a s166
.ends
.subckt s166 a
x1 a s167
.ends
.subckt s167 a
x1 a s168
.ends
.subckt s168 a
x1 a s169
.ends
.subckt s169 a
x1 a s170
.ends
.subckt s170 a
x1 a s171
.ends
.subckt s171 a
x1 a s172
.ends
.subckt s172 a
x1 a s173
.ends
.subckt s173 a
x1 a s174
.ends
.subckt s174 a
x1 a s175
.ends
.subckt s175 a
x1 a s176
.ends
.subckt s176 a
x1 a s177
.ends
.subckt s177 a
x1 a s178
.ends
.subckt s178 a
x1 a s179
.ends
.subckt s179 a
x1 a s180
.ends
.subckt s180 a
x1 a s181
.ends
.subckt s181 a
x1 a s182
.ends
.subckt s182 a
x1 a s183
.ends
.subckt s183 a
x1 a s184
.ends
.subckt s184 a
x1 a s185
.ends
.subckt s185 a
x1 a s186
.ends
.subckt s186 a
x1 a s187
.ends
.subckt s187 a
x1 a s188
.ends
.subckt s188 a
x1 a s189
.ends
.subckt s189 a
x1 a s190
.ends
.subckt s190 a
x1 a s191
.ends
.subckt s191 a
x1 a s192
.ends
.subckt s192 a
x1 a s193
.ends
.subckt s193 a
x1 a s194
.ends
.subckt s194 a
x1 a s195
.ends
.subckt s195 a
x1 a s196
.ends
.subckt s196 a
x1 a s197
.ends
.subckt s197 a
x1 a s198
.ends
.subckt s198 a
x1 a s199
.ends
.subckt s199 a
x1 a s0
.ends
